/*
 * Exercises the bios calls for the text screen, cursor, keyboard, speaker and timer against a fake
 * host that counts what it is told. SetUp installs the host and then resets the interrupt and bios
 * state, which lives outside the fixture and would otherwise carry over from test to test. The
 * tests act through bios calls or by writing screen cells, then compare cells, cursor and host
 * counters. Keys arrive through push_key, either directly or from the host's idle and pump hooks
 * in the middle of a call. The character conversion test needs no host and runs without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/bios.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"

namespace virda {
namespace {

struct FakeHost : platform::Host {
    int idles = 0, pumps = 0, changes = 0, sounds = 0, last_hz = 0;
    std::function<void()> on_idle, on_pump;
    void idle() override {
        ++idles;
        // The counter goes up before the hook runs, so a hook can act on the nth call. An empty
        // std::function throws when called, hence the check.
        if (on_idle) on_idle();
    }
    void pump() override {
        ++pumps;
        if (on_pump) on_pump();
    }
    void screen_changed() override { ++changes; }
    void sound(int hz, int) override {
        ++sounds;
        last_hz = hz;
    }
    void shutdown(int) override {}
};

class Bios : public ::testing::Test {
  protected:
    FakeHost fake;
    void SetUp() override {
        platform::set_host(&fake);
        irq::reset();
        bios::reset();
        // Drops what the host was told during the resets, so that HostToldOfCursorAndModeChanges
        // can expect exactly 3 for its three calls.
        fake.changes = 0;
    }
    // The fake dies with the test object, so the global host pointer must not go on holding its
    // address.
    void TearDown() override { platform::set_host(nullptr); }

    // Takes the low byte of each cell, the character: 0x1E41 gives 'A'. The default count is a
    // whole row, so a caller that passes a nonzero from must pass a count that ends inside the
    // row.
    static std::string row_text(int row, int from = 0, int count = bios::TEXT_COLUMNS) {
        std::string s;
        for (int c = from; c < from + count; ++c)
            s += static_cast<char>(bios::text_screen().cells[row][c] & 0xFF);
        return s;
    }
    static void type(const char* text) {
        for (const char* p = text; *p; ++p) bios::teletype(static_cast<uint8_t>(*p));
    }
};

TEST_F(Bios, ResetGivesBlankGreyScreenInTextMode) {
    bios::set_video_mode(bios::VideoMode::graphics);
    bios::text_screen().cells[3][3] = 0x1241;
    bios::reset();
    EXPECT_EQ(bios::video_mode(), bios::VideoMode::text);
    EXPECT_EQ(bios::text_screen().cells[3][3], 0x0720);
    EXPECT_EQ(bios::text_screen().cells[24][79], 0x0720);
    EXPECT_EQ(bios::get_cursor_shape(), bios::DEFAULT_CURSOR_SHAPE);
}

TEST_F(Bios, TeletypeControlCharactersAndCellAttributeKept) {
    bios::text_screen().cells[0][0] = 0x1E20;  // yellow on blue stays with the cell
    // A and B fill columns 0 and 1, the backspace steps back to column 1 and C replaces B. Only
    // the low byte of a cell changes, so 0x1E20 becomes 0x1E41.
    type("AB\bC\r\nxy");
    EXPECT_EQ(row_text(0, 0, 3), "AC ");
    EXPECT_EQ(bios::text_screen().cells[0][0], 0x1E41);
    EXPECT_EQ(row_text(1, 0, 2), "xy");
    int row = -1, column = -1;
    bios::get_cursor_position(&row, &column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);

    // Backspace stops at the left edge; BEL beeps and writes nothing.
    bios::set_cursor_position(5, 0);
    bios::teletype(0x08);
    bios::teletype(0x07);
    bios::get_cursor_position(&row, &column);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(bios::text_screen().cells[5][0], 0x0720);
    EXPECT_EQ(bios::speaker_count(), 1);
    EXPECT_GT(fake.changes, 0);
}

TEST_F(Bios, TeletypeWrapsAtRightEdgeAndScrollsAtBottom) {
    bios::set_cursor_position(24, 78);
    bios::text_screen().cells[0][0] = 0x0758;   // 'X' on the top row scrolls away
    bios::text_screen().cells[24][5] = 0x4F5A;  // 'Z' moves up one row
    bios::text_screen().cells[24][0] = 0x3020;  // attribute of the cell the cursor lands on
    // The p goes to column 78 and the q to column 79. The wrap then leaves row 24, so the screen
    // moves up one row: the text ends in row 23 and the cursor in row 24, column 0.
    type("pq");
    int row = -1, column = -1;
    bios::get_cursor_position(&row, &column);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row_text(23, 78, 2), "pq");
    EXPECT_EQ(bios::text_screen().cells[23][5], 0x4F5A);
    EXPECT_NE(bios::text_screen().cells[0][0], 0x0758);
    // The new bottom row is blank in the attribute of the cursor's cell when it scrolled.
    EXPECT_EQ(bios::text_screen().cells[24][40], 0x3020);
}

TEST_F(Bios, ScrollWindowMovesOnlyInsideAndBlanks) {
    auto& c = bios::text_screen().cells;
    for (int r = 0; r < bios::TEXT_ROWS; ++r)
        for (int col = 0; col < bios::TEXT_COLUMNS; ++col)
            c[r][col] = static_cast<uint16_t>(0x0700 | ('A' + r));
    struct Case {
        bool up;
        int lines;
        char top_row_after, bottom_row_after;  // 0 = blank
    };
    // The window's rows 2 to 5 start as C, D, E, F. Up 1 puts D on top, down 1 puts E at the
    // bottom, and a count of 0 or one above the 4 rows blanks the whole window.
    const Case cases[] = {
        {true, 1, 'D', 0}, {true, 2, 'E', 0},  {true, 0, 0, 0},
        {true, 9, 0, 0},   {false, 1, 0, 'E'}, {false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        for (int r = 0; r < bios::TEXT_ROWS; ++r)
            for (int col = 0; col < bios::TEXT_COLUMNS; ++col)
                c[r][col] = static_cast<uint16_t>(0x0700 | ('A' + r));
        // Rows 2-5, columns 10-20.
        if (k.up)
            bios::scroll_up(k.lines, 0x17, 2, 10, 5, 20);
        else
            bios::scroll_down(k.lines, 0x17, 2, 10, 5, 20);
        SCOPED_TRACE(testing::Message() << (k.up ? "up " : "down ") << k.lines);
        uint16_t top = c[2][15], bottom = c[5][15];
        EXPECT_EQ(top, k.top_row_after ? (0x0700 | k.top_row_after) : 0x1720);
        EXPECT_EQ(bottom, k.bottom_row_after ? (0x0700 | k.bottom_row_after) : 0x1720);
        EXPECT_EQ(c[2][9], 0x0700 | 'C');   // left of the window
        EXPECT_EQ(c[5][21], 0x0700 | 'F');  // right of it
        EXPECT_EQ(c[1][15], 0x0700 | 'B');  // above
        EXPECT_EQ(c[6][15], 0x0700 | 'G');  // below
    }
}

TEST_F(Bios, WriteCharAttributeRunsOnAndStopsAtScreenEnd) {
    bios::set_cursor_position(0, 78);
    bios::write_char_attribute('#', 0x4E, 3);
    EXPECT_EQ(bios::text_screen().cells[0][78], 0x4E23);
    EXPECT_EQ(bios::text_screen().cells[1][0], 0x4E23);
    EXPECT_EQ(bios::text_screen().cells[1][1], 0x0720);
    int row = -1, column = -1;
    bios::get_cursor_position(&row, &column);
    EXPECT_EQ(column, 78);  // the cursor stays

    bios::set_cursor_position(24, 79);
    bios::write_char('*', 500);  // clipped, attribute kept
    // The cursor is still on the last cell, where one of the 500 characters fitted: '*' is 0x2A
    // and the old 0x07 stays.
    EXPECT_EQ(bios::read_char_attribute(), 0x072A);
}

TEST_F(Bios, KeyBufferHoldsFifteenInOrderAndRefusesMore) {
    for (int i = 0; i < bios::KEY_BUFFER_SIZE; ++i)
        EXPECT_TRUE(bios::push_key(static_cast<uint16_t>(0x1000 + i)));
    EXPECT_FALSE(bios::push_key(0x2222));
    EXPECT_EQ(fake.sounds, 1);
    uint16_t code = 0;
    ASSERT_TRUE(bios::key_waiting(&code));
    EXPECT_EQ(code, 0x1000);
    EXPECT_TRUE(bios::key_waiting(&code));  // peeking leaves it there
    EXPECT_EQ(code, 0x1000);
    for (int i = 0; i < bios::KEY_BUFFER_SIZE; ++i) EXPECT_EQ(bios::read_key(), 0x1000 + i);
    EXPECT_FALSE(bios::key_waiting());
    // The ring wraps: room again after reading.
    EXPECT_TRUE(bios::push_key(0x3333));
    // This key is left unread so that the flush below has something to drop.
    EXPECT_TRUE(bios::push_key(0x4444));
    EXPECT_EQ(bios::read_key(), 0x3333);
    EXPECT_EQ(fake.idles, 0);
    bios::flush_keyboard();
    EXPECT_FALSE(bios::key_waiting());
}

TEST_F(Bios, KeyWaitingPumpsButNeverIdles) {
    EXPECT_FALSE(bios::key_waiting());
    EXPECT_FALSE(bios::key_waiting());
    EXPECT_EQ(fake.pumps, 2);
    EXPECT_EQ(fake.idles, 0);
    // A key the window delivers during the check is seen by that same check.
    fake.on_pump = [] { bios::push_key(0x1C0D); };
    uint16_t code = 0;
    EXPECT_TRUE(bios::key_waiting(&code));
    EXPECT_EQ(code, 0x1C0D);
    EXPECT_EQ(fake.idles, 0);
}

TEST_F(Bios, ReadKeyWaitsThroughIdleUntilTheHostDeliversAKey) {
    fake.on_idle = [this] {
        // Two idles pass with no key, so read_key must go round again until the third delivers
        // one.
        if (fake.idles == 3) bios::push_key(0x011B);
    };
    EXPECT_EQ(bios::read_key(), 0x011B);
    EXPECT_EQ(fake.idles, 3);
    EXPECT_FALSE(bios::key_waiting());
}

TEST_F(Bios, MachineDefaultsAndSpeaker) {
    EXPECT_EQ(bios::equipment_word() & 0x30, 0x20);  // colour 80x25
    bios::set_equipment_word(0x0031);
    EXPECT_EQ(bios::equipment_word() & 0x30, 0x30);
    bios::speaker(150, 10);
    EXPECT_EQ(bios::speaker_count(), 1);
    EXPECT_EQ(fake.last_hz, 150);
    EXPECT_LT(bios::timer_ticks(), 1573041u);  // ticks in a day, a little over
    bios::delay_ms(1);
    EXPECT_EQ(fake.idles, 0);  // a delay never takes a script token
}

TEST_F(Bios, HostToldOfCursorAndModeChanges) {
    bios::set_cursor_position(3, 4);
    bios::set_cursor_shape(bios::CURSOR_HIDDEN);
    bios::set_video_mode(bios::VideoMode::graphics);
    EXPECT_EQ(fake.changes, 3);
    EXPECT_EQ(bios::get_cursor_shape(), bios::CURSOR_HIDDEN);
}

TEST(BiosCharset, Cp437ToUtf8) {
    struct Case {
        uint8_t ch;
        const char* utf8;
    } cases[] = {{'A', "A"},       {0xC9, "\u2554"}, {0x81, "\u00FC"},
                 {0xE1, "\u00DF"}, {0x10, "\u25BA"}, {0xFF, "\u00A0"}};
    for (const Case& k : cases) {
        // Three bytes hold the longest result here, as for U+2554, with no room for a terminator,
        // so the string is built from the returned length.
        char out[3];
        int n = bios::cp437_to_utf8(k.ch, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), k.utf8) << int(k.ch);
    }
}

}  // namespace
}  // namespace virda

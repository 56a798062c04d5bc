/*
 * Checks the con calls, which draw in a window with coordinates counted from 1, by looking at the
 * bios text screen and cursor they act on. SetUp resets bios first and then con, so both start
 * from a known state under a host that counts sounds. Where stray writes matter, a test fills the
 * screen with a letter pattern, sets a window, and compares cells inside and just outside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"

namespace virda {
namespace {

struct QuietHost : platform::Host {
    int sounds = 0;
    void idle() override {}
    void pump() override {}
    void screen_changed() override {}
    void sound(int, int) override { ++sounds; }
    void shutdown(int) override {}
};

class Console : public ::testing::Test {
  protected:
    QuietHost quiet;
    void SetUp() override {
        platform::set_host(&quiet);
        bios::reset();
        con::reset();
    }
    void TearDown() override { platform::set_host(nullptr); }

    // Screen text from 1-based column x, row y.
    static std::string at(int x, int y, int count) {
        std::string s;
        for (int c = x; c < x + count; ++c)
            s += static_cast<char>(bios::text_screen().cells[y - 1][c - 1] & 0xFF);
        return s;
    }
    static uint8_t attribute_at(int x, int y) {
        return static_cast<uint8_t>(bios::text_screen().cells[y - 1][x - 1] >> 8);
    }
    // Letter and attribute follow from the cell's place, so a moved or overwritten cell shows. Row
    // 4, column 8 is cell 328, and 328 % 26 = 16 gives 'q' in attribute 4.
    static void fill_letters() {
        for (int r = 0; r < bios::TEXT_ROWS; ++r)
            for (int c = 0; c < bios::TEXT_COLUMNS; ++c)
                bios::text_screen().cells[r][c] =
                    static_cast<uint16_t>(((r * 80 + c) % 26 + 'a') | ((r & 7) << 8));
    }
};

TEST_F(Console, WindowOutputWrapsAndScrollsInside) {
    fill_letters();
    con::window(10, 5, 14, 7);  // 5 columns, 3 rows
    con::textattr(0x1F);
    con::clrscr();
    con::cputs("ABCDEFGHIJKLMNOPQ");
    // 17 characters in a 5-wide window: three full rows wrap, the last scrolls once.
    EXPECT_EQ(at(10, 5, 5), "FGHIJ");
    EXPECT_EQ(at(10, 6, 5), "KLMNO");
    EXPECT_EQ(at(10, 7, 5), "PQ   ");
    EXPECT_EQ(attribute_at(12, 7), 0x1F);
    EXPECT_EQ(con::wherex(), 3);
    EXPECT_EQ(con::wherey(), 3);
    // Nothing outside the window was touched.
    EXPECT_EQ(at(9, 5, 1), std::string(1, static_cast<char>((4 * 80 + 8) % 26 + 'a')));
    EXPECT_EQ(at(15, 7, 1), std::string(1, static_cast<char>((6 * 80 + 14) % 26 + 'a')));
    EXPECT_EQ(at(10, 8, 1), std::string(1, static_cast<char>((7 * 80 + 9) % 26 + 'a')));

    // Filling the last row exactly wraps and scrolls at once.
    con::clrscr();
    con::gotoxy(1, 3);
    con::cputs("VWXYZ");
    // The fifth letter ends the window's last row, so the text typed on screen row 7 is already on
    // row 6.
    EXPECT_EQ(at(10, 6, 5), "VWXYZ");
    EXPECT_EQ(con::wherey(), 3);
}

TEST_F(Console, ControlCharactersInWindow) {
    con::window(21, 3, 40, 10);
    con::gotoxy(5, 2);
    // From window column 5, row 2, a lands at screen column 25, row 4, and c replaces b. After the
    // return X goes to column 21, the line feed keeps the column and Y lands at 22 in row 5.
    con::cputs("ab\bc\rX\nY\a");
    EXPECT_EQ(at(21, 4, 1), "X");
    EXPECT_EQ(at(25, 4, 2), "ac");
    // A line feed only moves down: the column stays.
    EXPECT_EQ(at(22, 5, 1), "Y");
    EXPECT_EQ(con::wherex(), 3);
    EXPECT_EQ(con::wherey(), 3);
    EXPECT_EQ(quiet.sounds, 1);
    EXPECT_EQ(con::cprintf("%d-%s", 42, "z"), 4);
    EXPECT_EQ(at(23, 5, 4), "42-z");
}

TEST_F(Console, WindowAndGotoxyRefuseOutOfRange) {
    con::window(5, 5, 20, 10);
    // The next three calls are refused for a left edge of 0, a right edge of 81 and a left edge
    // past the right, so the 16 by 6 window set first stays.
    con::window(0, 1, 10, 10);
    con::window(1, 1, 81, 10);
    con::window(10, 5, 9, 10);
    con::gotoxy(16, 6);
    EXPECT_EQ(con::wherex(), 16);
    EXPECT_EQ(con::wherey(), 6);
    con::gotoxy(17, 1);  // past the right edge: ignored
    con::gotoxy(1, 0);
    EXPECT_EQ(con::wherex(), 16);
    int row = 0, column = 0;
    bios::get_cursor_position(&row, &column);
    // Window row 6 from screen row 5 is row 10, or 9 counted from 0; column 16 from 5 is 20, or
    // 19.
    EXPECT_EQ(row, 9);
    EXPECT_EQ(column, 19);
}

TEST_F(Console, AttributesCombine) {
    con::textattr(0x07);
    con::textcolor(14);
    con::textbackground(4);
    EXPECT_EQ(con::current_attribute(), 0x4E);
    // Bit 7 of the argument sets the blink bit and the background 4 stays, giving 0xC2; a new
    // background then leaves blink alone, giving 0x92.
    con::textcolor(0x80 | 2);  // blink bit
    EXPECT_EQ(con::current_attribute(), 0xC2);
    con::textbackground(1);
    EXPECT_EQ(con::current_attribute(), 0x92);
}

TEST_F(Console, GettextPuttextRoundTripOfA73By5Box) {
    fill_letters();
    const int left = (80 - 72) / 2, top = 7, right = left + 72, bottom = 7 + 4;
    // Two bytes a cell, character first: 73 columns by 5 rows by 2 is 730.
    std::vector<uint8_t> saved(730);
    std::vector<uint16_t> before(&bios::text_screen().cells[0][0],
                                 &bios::text_screen().cells[0][0] + 80 * 25);
    ASSERT_EQ(con::gettext(left, top, right, bottom, saved.data()), 1);
    EXPECT_EQ(saved[0], bios::text_screen().cells[top - 1][left - 1] & 0xFF);
    EXPECT_EQ(saved[1], bios::text_screen().cells[top - 1][left - 1] >> 8);
    con::window(left, top, right, bottom);
    con::textattr(0x34);
    con::clrscr();
    con::cputs("box text");
    con::window(1, 1, 80, 25);
    ASSERT_EQ(con::puttext(left, top, right, bottom, saved.data()), 1);
    std::vector<uint16_t> after(&bios::text_screen().cells[0][0],
                                &bios::text_screen().cells[0][0] + 80 * 25);
    EXPECT_EQ(before, after);

    EXPECT_EQ(con::gettext(1, 1, 81, 2, saved.data()), 0);
    EXPECT_EQ(con::puttext(0, 1, 10, 2, saved.data()), 0);
}

TEST_F(Console, ClreolInslineDelline) {
    fill_letters();
    con::window(11, 3, 30, 8);
    con::textattr(0x70);
    con::gotoxy(15, 2);
    con::clreol();
    EXPECT_EQ(at(25, 4, 6), "      ");
    EXPECT_EQ(attribute_at(30, 4), 0x70);
    EXPECT_NE(at(24, 4, 1), " ");
    EXPECT_NE(at(31, 4, 1), " ");  // right of the window
    EXPECT_EQ(con::wherex(), 15);

    std::string row4 = at(11, 4, 20), row7 = at(11, 7, 20), outside = at(11, 9, 20);
    con::gotoxy(3, 2);
    // Screen rows 4 to 7 move down one and old row 8 is lost, so the delline below brings row 4
    // back but leaves row 8 blank.
    con::insline();
    EXPECT_EQ(at(11, 4, 20), std::string(20, ' '));
    EXPECT_EQ(at(11, 5, 20), row4);
    EXPECT_EQ(at(11, 8, 20), row7);
    EXPECT_EQ(at(11, 9, 20), outside);  // the window's last line falls off, nothing below moves
    con::delline();
    EXPECT_EQ(at(11, 4, 20), row4);
    EXPECT_EQ(at(11, 8, 20), std::string(20, ' '));
}

TEST_F(Console, CursorTypes) {
    const struct {
        int type;
        uint16_t shape;
    } cases[] = {{0, 0x2000}, {1, 0x0607}, {2, 0x0007}};
    for (const auto& k : cases) {
        con::set_cursor_type(k.type);
        EXPECT_EQ(bios::get_cursor_shape(), k.shape) << k.type;
    }
}

}  // namespace
}  // namespace virda

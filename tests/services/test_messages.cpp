/*
 * Checks message boxes, the yes/no question, the break check, program paths, shared opening, fatal
 * exits and a clamped arc cosine against an emulated text screen and keyboard. Keys arrive in two
 * ways: bios::push_key queues one at once, as type-ahead, while keys() supplies those handed over
 * when the code waits. Each wait leaves the screen's text in host.seen, so a box can be examined
 * after it has closed, and an empty list proves that nothing waited. attribute_at counts rows and
 * columns from 1; the cursor, the cells and the row strings count from 0.
 */
#include <cmath>
#include <cstring>

#include "services/messages.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Messages : public ShellMachine {};

TEST_F(Messages, MessagePairShowsCentredBoxAndRestoresTheScreen) {
    con::cputs("under the box under the box under the box under the box");
    for (int r = 7; r <= 12; ++r) {
        bios::set_cursor_position(r - 1, 20);
        con::cputs("#########################################");
    }
    // Copied after the filler is drawn, since the box must bring back these very cells, attributes
    // included.
    bios::TextScreen before = bios::text_screen();
    bios::push_key(key_of('x'));  // typed before the box: must not answer it
    keys({key_of('n')});
    EXPECT_EQ(message_pair("Not a drawing or", "unsupported version"), 'N');

    // The box is gone once message_pair returns, so its look is read from the screen recorded
    // while it waited for the key.
    auto rows = host.seen.back();
    std::vector<std::string> lines;
    // A recorded row is 80 characters and a separator, hence the stride of 81.
    for (size_t at = 0; at < rows.size(); at += 81) lines.push_back(rows.substr(at, 80));
    // Box columns 24-56, rows 7-10; lines at box column (33 - length) / 2.
    EXPECT_EQ(lines[6].substr(23, 33), "\xC9" + std::string(31, '\xCD') + "\xBB");
    EXPECT_EQ(lines[9].substr(23, 33), "\xC8" + std::string(31, '\xCD') + "\xBC");
    // For 16 characters the offset is (33 - 16) / 2 = 8, so the text starts at index 23 + 8 - 1 =
    // 30; the 19 characters below start at 29.
    EXPECT_EQ(lines[7].find("Not a drawing or"), 23u + (33 - 16) / 2 - 1);
    EXPECT_EQ(lines[8].find("unsupported version"), 23u + (33 - 19) / 2 - 1);
    EXPECT_EQ(lines[10].substr(20, 41), std::string(41, '#'));  // row 11 untouched

    EXPECT_EQ(std::memcmp(before.cells, bios::text_screen().cells, sizeof before.cells), 0);
    // The early x was thrown away, not left for the next reader.
    EXPECT_FALSE(bios::key_waiting());
}

TEST_F(Messages, MessagePairKeyFormsAndGraphicsBox) {
    struct Probe {
        static int box(const char*, const char*) { return -7; }
    };
    keys({KEY_F1});
    EXPECT_EQ(message_pair("Error opening:", "\\HELD.DWG"), KEY_F1);  // no character: the code
    keys({key_of('q')});
    shell.graphics_active = 1;
    EXPECT_EQ(message_pair("a", "b"), 'Q');  // no graphics box installed: the text box
    // No key is supplied for the next call: the hook's own result comes back unchanged, even a
    // negative one.
    set_graphics_message_box(Probe::box);
    EXPECT_EQ(message_pair("a", "b"), -7);
    set_graphics_message_box(nullptr);
}

TEST_F(Messages, BoxAttributesWhileOpen) {
    // Each text follows its column offset in the box, then come height and width. A width of 32
    // reaches from column 24 to column 56, so 33 columns are covered.
    open_box(6, "The drawing you wish", 8, "to view is in use.", 4, 32);
    EXPECT_EQ(attribute_at(7, 24), 0x34);
    EXPECT_EQ(attribute_at(8, 56), 0x34);
    EXPECT_EQ(attribute_at(8, 24 + 5), 0x3E);  // line 1, yellow
    EXPECT_EQ(attribute_at(9, 24 + 7), 0x3F);  // line 2, bright white
    int row = 0, column = 0;
    bios::get_cursor_position(&row, &column);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(column, 23 + 6 + 20 - 1);  // one column after line 1
    // close_box takes the width first, the reverse of open_box; both are plain integers, so a swap
    // would compile.
    close_box(32, 4);
    EXPECT_EQ(bios::get_cursor_shape(), bios::CURSOR_HIDDEN);
    EXPECT_EQ(con::current_attribute(), 0x0F);
}

// The widest box, and the tallest one the file manager opens (the file specification box).
TEST_F(Messages, WidestAndTallestBoxesRestoreExactlyTheirCells) {
    const struct { int width, height; } cases[] = {{72, 4}, {32, 8}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.width);
        // Neighbouring cells hold different letters, so a restore that is one row or one column
        // off shows up in the comparison.
        for (int r = 0; r < bios::TEXT_ROWS; ++r)
            for (int col = 0; col < bios::TEXT_COLUMNS; ++col)
                bios::text_screen().cells[r][col] =
                    static_cast<uint16_t>(0x0700 | ('a' + (r + col) % 26));
        bios::TextScreen before = bios::text_screen();
        open_box(3, "Copy TAGGED FILES", 5, "To:", k.height, k.width);
        // Columns (80 - width) / 2 to that + width from row 7 are covered; the cells beside
        // stay.
        const int left = (80 - k.width) / 2 - 1, right = left + k.width, bottom = 6 + k.height - 1;
        // A reference to the live screen, unlike the copy in before. For width 72 the borders are
        // at indexes 3 and 75, for width 32 at 23 and 55.
        const auto& cells = bios::text_screen().cells;
        EXPECT_EQ(cells[6][left] & 0xFF, 0xC9);
        EXPECT_EQ(cells[6][right] & 0xFF, 0xBB);
        EXPECT_EQ(cells[bottom][left] & 0xFF, 0xC8);
        EXPECT_EQ(cells[bottom][right] & 0xFF, 0xBC);
        EXPECT_EQ(cells[bottom - 1][right] & 0xFF, 0xBA);
        EXPECT_EQ(cells[6][left - 1], before.cells[6][left - 1]);
        EXPECT_EQ(cells[6][right + 1], before.cells[6][right + 1]);
        close_box(k.width, k.height);
        EXPECT_EQ(std::memcmp(before.cells, bios::text_screen().cells, sizeof before.cells), 0);
    }
}

TEST_F(Messages, AskYesAcceptsOnlyY) {
    struct Case {
        uint16_t key;
        int echo;
        int answer;
        const char* printed;
    };
    const Case cases[] = {
        {key_of('y'), 1, 1, "YES"}, {key_of('Y'), 1, 1, "YES"}, {key_of('n'), 1, 0, "NO"},
        {KEY_ENTER, 1, 0, "NO"},    {key_of('y'), 0, 1, ""},    {KEY_ESC, 0, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // Each case starts on an empty screen, because the echoed answer is looked for at the
        // start of row 0.
        bios::reset();
        con::reset();
        bios::push_key(key_of('y'));  // type-ahead is discarded before the question
        keys({k.key});
        EXPECT_EQ(ask_yes(k.echo), k.answer);
        // Padding to three characters also proves that nothing follows NO, and that without echo
        // the place stays blank.
        EXPECT_EQ(screen_rows()[0].substr(0, 3), (std::string(k.printed) + "   ").substr(0, 3));
    }
}

TEST_F(Messages, KeyCheckStopsOnlyOnCtrlC) {
    EXPECT_EQ(key_check(), 1);  // nothing waiting: never waits
    EXPECT_TRUE(host.seen.empty());
    // An ordinary key is consumed and lost, but does not stop the work.
    bios::push_key(key_of('a'));
    EXPECT_EQ(key_check(), 1);
    EXPECT_FALSE(bios::key_waiting());
    EXPECT_EQ(shell.break_requested, 0);
    bios::push_key(KEY_CTRL_C);
    EXPECT_EQ(key_check(), 0);
    EXPECT_EQ(shell.break_requested, 1);
    EXPECT_FALSE(bios::key_waiting());
}

TEST_F(Messages, ProgramDirFromProgramPath) {
    struct Case {
        const char* path;
        const char* dir;
    };
    // Only a backslash ends the directory, so a bare drive prefix such as C: is dropped with the
    // file name.
    const Case cases[] = {
        {"Z:\\VIRDA.EXE", "Z:\\"}, {"C:\\TOOLS\\CAD\\VIRDA.EXE", "C:\\TOOLS\\CAD\\"},
        {"\\VIRDA.EXE", "\\"},     {"VIRDA.EXE", ""},  // no backslash: the current directory
        {"C:VIRDA.EXE", ""},
    };
    for (const Case& k : cases) {
        char dir[PROGRAM_DIR_SIZE];
        compute_program_dir(k.path, dir, sizeof dir);
        EXPECT_STREQ(dir, k.dir) << k.path;
    }
    // The directory alone is 3 + 100 + 1 = 104 characters, too long to be kept whole.
    std::string long_path = "C:\\" + std::string(100, 'A') + "\\VIRDA.EXE";
    char dir[PROGRAM_DIR_SIZE];
    compute_program_dir(long_path.c_str(), dir, sizeof dir);
    EXPECT_EQ(std::strlen(dir), 80u);
    // Index 79 would hold an A after a plain cut; the backslash there keeps the result usable as a
    // prefix for a file name.
    EXPECT_EQ(dir[79], '\\');

    char path[PROGRAM_FILE_PATH_SIZE];
    // program_file_path takes no directory argument; it builds on shell.program_dir, which has to
    // be filled first.
    compute_program_dir("Z:\\VIRDA.EXE", shell.program_dir, sizeof shell.program_dir);
    program_file_path(path, "VIRDADEV.CFG");
    EXPECT_STREQ(path, "Z:\\VIRDADEV.CFG");
}

TEST_F(Messages, OpenSharedModesAndExclusiveHold) {
    dos::Stream* w = open_shared("C:\\A.TXT", "w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(open_shared("C:\\A.TXT", "rb"), nullptr);  // held exclusively
    dos::fputs("one\n", w);
    // Closing ends the exclusive hold; without it the next open of the same file would fail.
    dos::fclose(w);
    dos::Stream* a = open_shared("C:\\A.TXT", "ab");
    ASSERT_NE(a, nullptr);
    dos::fputs("two\n", a);
    dos::fclose(a);
    EXPECT_EQ(read_host_text(c + "/A.TXT"), "one\r\ntwo\n");  // text mode, then binary
    dos::Stream* t = open_shared("C:\\A.TXT", "wb");
    ASSERT_NE(t, nullptr);
    dos::fclose(t);
    EXPECT_EQ(read_host_text(c + "/A.TXT"), "");  // "w" truncates
    EXPECT_EQ(open_shared("C:\\MISSING.TXT", "r"), nullptr);
}

TEST_F(Messages, FatalErrorRestoresTextScreenAndEndsWithStatus1) {
    // Sets up what the fatal exit has to undo: a graphics display, a small window, a coloured
    // attribute and a hidden cursor. The saved shape is the one expected back.
    shell.saved_cursor_shape = 0x0D0E;
    kit::set_display(256);
    con::window(10, 10, 20, 20);
    con::textattr(0x1E);
    bios::set_cursor_shape(bios::CURSOR_HIDDEN);
    keys({KEY_ENTER});
    testing::internal::CaptureStdout();
    // The end of the program arrives here as an exception carrying the exit status, so the test
    // can go on and look at the screen left behind.
    try {
        fatal_error("No more file handles");
        FAIL() << "fatal_error returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nAbnormal program termination.\nNo more file handles\npress a key.");
    EXPECT_EQ(bios::video_mode(), bios::VideoMode::text);
    EXPECT_EQ(bios::get_cursor_shape(), 0x0D0E);
    auto rows = screen_rows();
    // The leading newline leaves row 0 empty. The 29 characters fit on one row only because the
    // 11-column window is gone.
    EXPECT_EQ(rows[1].substr(0, 29), "Abnormal program termination.");
    EXPECT_EQ(attribute_at(2, 1), 0x07);
    EXPECT_EQ(host.seen.size(), 1u);  // one key awaited
}

TEST_F(Messages, OutOfMemoryIsFatalWithoutAKey) {
    testing::internal::CaptureStdout();
    try {
        fatal_out_of_memory();
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFatal Error: Out of Memory");
    EXPECT_TRUE(host.seen.empty());
}

// Outside -1 to 1 std::acos gives NaN, so the argument is held to that range: 1.0 + 1e-15 gives 0,
// and even -2.0, far beyond rounding, gives pi.
TEST_F(Messages, ArcCosineOfRoundingErrorsIsAnAngle) {
    const double pi = std::acos(-1.0);
    struct Case {
        double x, angle;
    };
    const Case cases[] = {
        {1.0 + 1e-15, 0.0}, {-1.0 - 1e-15, pi}, {1.0, 0.0}, {0.5, std::acos(0.5)}, {-2.0, pi},
    };
    for (const Case& k : cases) EXPECT_DOUBLE_EQ(acos_absorbed(k.x), k.angle) << k.x;
}

}  // namespace
}  // namespace virda::test

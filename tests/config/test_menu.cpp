// The configuration menu: what it saves and discards, the dark-vectors question, the input
// device rule, the screens and their colours, the device lists and the environment screen.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "config/config_file.h"
#include "config/config_menu.h"
#include "config/device_catalogue.h"
#include "config/device_list.h"
#include "services/messages.h"
#include "shell/program_entry.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

// The bytes a first [S] writes: nothing chosen (display class 1: the empty record has no
// colours), file management on, the ADI defaults, env_confirmed 1.
const std::vector<uint8_t> FIRST_SAVE = default_config_bytes({.display_class = 1});

// The real file, so the names, ids and figures expected below are those of the shipped devices.
std::vector<uint8_t> shipped_catalogue() {
    std::string s = read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/VIRDA.DEV");
    return {s.begin(), s.end()};
}

// A catalogue of `count` displays "Display 1".."Display n" (ids 1..n) and the shipped inputs.
std::vector<uint8_t> many_displays(int count) {
    std::vector<uint8_t> out = shipped_catalogue();
    // Only the display table is cleared. The input records behind it keep their offsets, and the
    // zero record after the last display ends the list.
    std::fill(out.begin(), out.begin() + DISPLAY_TABLE_BYTES, uint8_t{0});
    for (int i = 0; i < count; ++i) {
        uint8_t* r = out.data() + i * DEVICE_RECORD_SIZE;
        r[0] = static_cast<uint8_t>(i + 1);
        std::string name = "Display " + std::to_string(i + 1);
        std::memcpy(r + 2, name.data(), name.size());
        // The figures follow the 2-byte id and the 35-byte name, low byte first: 0x0280 is 640,
        // 0x01E0 is 480, then 16 colours. The high byte of the colours is still zero from the
        // fill.
        r[37] = 0x80, r[38] = 2, r[39] = 0xE0, r[40] = 1, r[41] = 16;
    }
    return out;
}

// Splits a screen into rows, with the newline left out, so an index into the result is a screen
// row counted from 0. The last row needs its newline too, because the loop moves on from the one
// it found.
std::vector<std::string> rows_of(const std::string& screen) {
    std::vector<std::string> rows;
    for (size_t at = 0, next; at < screen.size(); at = next + 1) {
        next = screen.find('\n', at);
        rows.push_back(screen.substr(at, next - at));
    }
    return rows;
}

class ConfigMenu : public ShellMachine {
  protected:
    std::string out;  // standard output of the last run

    void SetUp() override {
        ShellMachine::SetUp();
        write(home + "/VIRDA.DEV", shipped_catalogue());
        shell.program_path = "Z:\\VIRDA.EXE";
        reset_device_catalogue();
        reset_config_menu_state();
    }
    std::vector<uint8_t> saved(const char* name = "VIRDADEV.CFG") {
        std::string s = read_host_text(home + "/" + name);
        return {s.begin(), s.end()};
    }
    bool exists(const char* name) { return ::access((home + "/" + name).c_str(), F_OK) == 0; }
    // Runs the menu with these keys; the program's status (-1: the script ran out).
    int run(char mode_digit, std::initializer_list<uint16_t> codes, char variant = 'B') {
        host.keys.clear();
        host.seen.clear();
        keys(codes);
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            configure("Z:\\VIRDA.EXE", mode_digit, variant);
        } catch (const ProgramEnded& e) {
            status = e.status;
        } catch (const ScriptUsedUp&) {
        }
        out = testing::internal::GetCapturedStdout();
        return status;
    }
    // Counts screens, not occurrences: a question that stays up over two key waits counts twice,
    // and a text shown twice on one screen counts once.
    int screens_with(const char* text) const {
        int n = 0;
        for (const auto& s : host.seen) n += s.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(ConfigMenu, SavingEndsWithRestartAndWritesPlotFilesOnlyTheFirstTime) {
    EXPECT_EQ(run('1', {key_of('s')}), CONFIG_EXIT_STATUS);
    EXPECT_NE(host.seen.at(0).find("Configuration Menu"), std::string::npos);
    EXPECT_NE(out.find("\nRestart Virda!"), std::string::npos) << out;
    EXPECT_EQ(saved(), FIRST_SAVE);
    for (const char* name : {"VIRDAPLA.CFG", "VIRDAPLB.CFG", "VIRDAPRA.CFG", "VIRDAPRB.CFG"})
        EXPECT_EQ(saved(name).size(), 134u) << name;
    EXPECT_EQ(saved("VIRDAPLA.CFG"), saved("VIRDAPLB.CFG"));
    EXPECT_NE(saved("VIRDAPLA.CFG"), saved("VIRDAPRA.CFG"));

    // A later reconfiguration reads the file and leaves the plot and print files alone.
    for (const char* name : {"VIRDAPLA.CFG", "VIRDAPLB.CFG", "VIRDAPRA.CFG", "VIRDAPRB.CFG"})
        ::unlink((home + "/" + name).c_str());
    // The capital letter this time: both cases of the key save. The plot and print files were
    // deleted just before, so their absence afterwards shows that this run did not write them.
    EXPECT_EQ(run('0', {key_of('S')}), CONFIG_EXIT_STATUS);
    EXPECT_EQ(saved(), FIRST_SAVE);
    EXPECT_FALSE(exists("VIRDAPLA.CFG"));
}

// The keys go through the display list and its dark-vectors question, the input list and the
// complete environment screen before Esc, so a change kept by one of them would show in the file.
// The old record differs from the defaults in many places, which would also reveal a rewrite with
// defaults. Esc still ends the program with the restart message and the same status as saving.
TEST_F(ConfigMenu, EscDiscardsEveryChange) {
    const std::vector<uint8_t> before = {3, 0, 2,    0, 0,    0,    2, 1, 1, 1, 1,
                                         2, 0, 0x7B, 0, 0x74, 0x80, 1, 1, 0, 1};
    write(home + "/VIRDADEV.CFG", before);
    EXPECT_EQ(run('0', {key_of('D'), KEY_HOME, KEY_ENTER, key_of('n'), key_of('I'), KEY_ENTER,
                        key_of('E'), key_of('n'), key_of('n'), key_of('n'), key_of('n'),
                        key_of('n'), key_of('1'), key_of('n'), key_of('n'), KEY_ENTER, KEY_ESC}),
              CONFIG_EXIT_STATUS);
    EXPECT_NE(out.find("\nRestart Virda!"), std::string::npos) << out;
    EXPECT_EQ(saved(), before);
    EXPECT_FALSE(exists("VIRDAPLA.CFG"));
}

// The file starts with dark vectors on, so a case that never asks must save 1 again. An answer
// other than y counts as no, as the x shows. With two display choices the question comes twice and
// the last answer is the one saved.
TEST_F(ConfigMenu, DarkVectorsAskedAfterEveryDisplayChoiceAndOnlyThen) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int asked;
        uint8_t dark;  // saved
    };
    const Case cases[] = {
        {"yes", {'D', KEY_ENTER, 'y', 'S'}, 1, 1},
        {"no", {'D', KEY_ENTER, 'x', 'S'}, 1, 0},
        {"twice", {'D', KEY_ENTER, 'y', 'D', KEY_DOWN, KEY_ENTER, 'n', 'S'}, 2, 0},
        {"cancelled", {'D', KEY_ESC, 'S'}, 0, 1},
        {"input device", {'I', KEY_ENTER, 'S'}, 0, 1},
        {"other key", {'Q', 'S'}, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> cfg = FIRST_SAVE;
        // Byte 20, the last of the record, is dark_on_light.
        cfg[20] = 1;
        write(home + "/VIRDADEV.CFG", cfg);
        host.seen.clear();
        host.keys.assign(k.keys.begin(), k.keys.end());
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            // A script that runs out is not caught here, unlike in run: the exception ends the
            // test as a failure, since each case is expected to reach S.
            configure("Z:\\VIRDA.EXE", '0', 'B');
        } catch (const ProgramEnded& e) {
            status = e.status;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, CONFIG_EXIT_STATUS);
        EXPECT_EQ(screens_with("Do you want dark vectors on a light background? "), k.asked);
        EXPECT_EQ(saved().at(20), k.dark);
    }
}

// Each choice is followed from the list to the file and back to the screen. Entry 2, for example,
// is Tablet on COM1 with id -97: it is saved as input_device 0 and kind 2, and the next start must
// turn that kind back into the same name.
TEST_F(ConfigMenu, ProgramsOwnInputDevicesAreStoredAsPointerKindsAndShownAgain) {
    struct Case {
        int downs;          // from the first entry of the input list
        const char* name;   // as shown
        uint8_t input_low;  // input_device's low byte
        uint8_t kind;
    };
    const Case cases[] = {
        {1, "ADI digitizer driver", 0, 1},
        {2, "Tablet on COM1", 0, 2},
        {3, "Tablet on COM2", 0, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ::unlink((home + "/VIRDADEV.CFG").c_str());
        // Home comes first so that the steps down count from the first entry, wherever the list
        // opens.
        std::vector<uint16_t> script = {'I', KEY_HOME};
        for (int i = 0; i < k.downs; ++i) script.push_back(KEY_DOWN);
        script.insert(script.end(), {KEY_ENTER, 'S'});
        host.keys.clear();
        host.keys.assign(script.begin(), script.end());
        testing::internal::CaptureStdout();
        EXPECT_THROW(configure("Z:\\VIRDA.EXE", '1', 'B'), ProgramEnded);
        testing::internal::GetCapturedStdout();
        std::vector<uint8_t> cfg = saved();
        ASSERT_EQ(cfg.size(), 21u);
        EXPECT_EQ(cfg[4], k.input_low);
        EXPECT_EQ(cfg[5], 0);
        EXPECT_EQ(cfg[6], k.kind);

        // Esc at once: only the first screen of this second run is wanted, and the file stays as
        // it was saved.
        EXPECT_EQ(run('0', {KEY_ESC}), CONFIG_EXIT_STATUS);
        EXPECT_EQ(rows_of(host.seen.at(0)).at(7).find(k.name), 28u) << host.seen.at(0);
    }
}

// In variant A the extra [A] entry takes two rows, which moves [S] from row 18 to 20 and the
// choice line from 20 to 22. Labels keep the background of the text and only brighten the
// foreground: 0x17 becomes 0x1F, and 0x07 becomes 0x0F.
TEST_F(ConfigMenu, MainMenuLayoutAndColours) {
    struct Case {
        uint16_t equipment;
        char variant;
        uint8_t background, label;
        int save_row;
    };
    const Case cases[] = {
        {0x0020, 'B', 0x17, 0x1F, 18},  // colour adapter
        {0x0030, 'B', 0x07, 0x0F, 18},  // monochrome adapter
        {0x0020, 'A', 0x17, 0x1F, 20},  // virdaadi: the [A] line moves the rest down
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.variant + std::to_string(k.equipment));
        bios::set_equipment_word(k.equipment);
        // Four bytes are enough, display id 3 and class 2; the fields after them are not in the
        // file.
        write(home + "/VIRDADEV.CFG", {3, 0, 2, 0});  // EGA 640x350
        EXPECT_EQ(run('0', {}, k.variant), -1);
        std::vector<std::string> rows = rows_of(at_wait());
        EXPECT_EQ(rows[0].find("Virda! v5.0"), 34u);
        EXPECT_EQ(rows[2].find("Configuration Menu"), 31u);
        EXPECT_EQ(rows[5].find("Primary Display Device: EGA 640x350, 640x350 16 color"), 4u);
        EXPECT_EQ(rows[10].find("[D]    -> Configure primary video display."), 4u);
        EXPECT_EQ(rows[12].find(k.variant == 'A' ? "[A]    -> Configure ADI display driver."
                                                 : "[I]    -> Configure input device."),
                  4u);
        EXPECT_EQ(rows[k.save_row].find("[S]    -> Save current configuration."), 4u);
        EXPECT_EQ(rows[k.save_row + 2].find("Choice ?   [ ]"), 4u);
        // The frame is drawn with the double-line characters of code page 437: the upper left
        // corner, the right-hand junction of the title's rule and the lower right corner. The
        // casts are needed because a plain char may be signed.
        EXPECT_EQ(static_cast<uint8_t>(rows[1][1]), 0xC9);
        EXPECT_EQ(static_cast<uint8_t>(rows[3][78]), 0xB9);
        EXPECT_EQ(static_cast<uint8_t>(rows[23][78]), 0xBC);
        int row = -1, column = -1;
        bios::get_cursor_position(&row, &column);
        EXPECT_EQ(row, k.save_row + 2);
        // The cursor waits between the brackets: the line starts at column 4, the [ stands at 15
        // and the blank at 16.
        EXPECT_EQ(column, 16);
        // attribute_at counts from 1.
        EXPECT_EQ(attribute_at(6, 5), k.background);  // "Primary ..." text
        // The text "Primary Display Device: " has 24 characters and starts at column 4, so the
        // setting begins at 28, or 29 counted from 1.
        EXPECT_EQ(attribute_at(6, 29), k.label);      // the setting's bar
        EXPECT_EQ(attribute_at(11, 5), k.label);      // the key's bar
        EXPECT_EQ(attribute_at(11, 8), k.label);      // ... to column 7
        EXPECT_EQ(attribute_at(11, 9), k.background);
        EXPECT_EQ(attribute_at(1, 36), k.label);  // the title's bar
    }
}

// The shipped file has 8 displays, so the added record takes the first empty place and the zero
// record after it ends the table. The empty choice and the unknown id must both leave the setting
// blank instead of showing some other device.
TEST_F(ConfigMenu, ShownDisplayText) {
    write(home + "/VIRDA.DEV", [] {
        std::vector<uint8_t> c = shipped_catalogue();
        // Record 9: a display without figures (colours -1).
        uint8_t* r = c.data() + 8 * DEVICE_RECORD_SIZE;
        r[0] = 9;
        std::memcpy(r + 2, "Plotter", 7);
        r[41] = 0xFF, r[42] = 0xFF;
        return c;
    }());
    struct Case {
        uint8_t id;
        const char* shown;  // after "Primary Display Device: "
    };
    const Case cases[] = {
        {3, "EGA 640x350, 640x350 16 color"},
        {2, "Monochrome graphics 720x348, 720x348 monochrome"},
        {9, "Plotter "},
        {0, " "},   // nothing chosen
        {77, " "},  // not in the catalogue
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        write(home + "/VIRDADEV.CFG", {k.id, 0, 2, 0});
        run('0', {});
        std::string row = rows_of(at_wait()).at(5);
        // The extra blank after the expected text makes a longer setting fail, such as figures
        // shown behind Plotter.
        EXPECT_EQ(row.find(std::string("Primary Display Device: ") + k.shown + " "), 4u) << row;
        // In the EGA row the word color starts at column 52, so a search from 53 finds only a
        // second one further right.
        EXPECT_EQ(row.find("color", 53), std::string::npos);
    }
}

// The room of 10 bytes is less than the 21 of the record, so the write breaks off in the middle.
// The old file must survive whole, not cut short. The exit status is the same as after a good
// save; only the messages tell the two apart.
TEST_F(ConfigMenu, ErrorCreatingTheConfigurationFileKeepsTheOldOne) {
    const std::vector<uint8_t> mine = default_config_bytes({.display_device = 3,
                                                            .low_resolution_arcs = 1,
                                                            .linetypes_enabled = 1,
                                                            .shape_text_enabled = 1,
                                                            .area_fills_enabled = 1,
                                                            .file_filter = 2,
                                                            .env_confirmed = 0});
    write(home + "/VIRDADEV.CFG", mine);
    dos::set_write_room(10);  // the disk fills up half-way through the record
    int status = run('0', {'S'});
    // Takes the limit off again before the checks, so that it does not outlast this run.
    dos::set_write_room(-1);
    EXPECT_EQ(status, CONFIG_EXIT_STATUS);
    EXPECT_NE(out.find("\nError creating cfg\nVIRDADEV.CFG: the disk is full"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Restart Virda!"), std::string::npos) << out;
    EXPECT_EQ(saved(), mine);
}

// The first five answers are for linetypes, shape text, fills, low-resolution arcs and file
// management, which is not the order of the bytes in the file. The filter then refuses 7, x, 0 and
// Enter and takes 3, saved as 2, one less than the digit. After the last view and many drawings
// questions, Enter leaves the screen and S saves.
TEST_F(ConfigMenu, EnvironmentQuestionsAndTheFileFilter) {
    ::unlink((home + "/VIRDADEV.CFG").c_str());
    EXPECT_EQ(run('1', {'E', 'y', 'n', 'Y', 'n', 'y', '7', 'x', '0', KEY_ENTER, '3', 'y', 'n',
                        KEY_ENTER, 'S'}),
              CONFIG_EXIT_STATUS);
    std::vector<uint8_t> cfg = saved();
    ASSERT_EQ(cfg.size(), 21u);
    EXPECT_EQ(cfg[8], 1);   // linetypes
    EXPECT_EQ(cfg[9], 0);   // shape text
    EXPECT_EQ(cfg[10], 1);  // fills
    EXPECT_EQ(cfg[7], 0);   // low-resolution arcs
    EXPECT_EQ(cfg[12], 1);  // file management
    EXPECT_EQ(cfg[11], 2);  // drawings and slides
    EXPECT_EQ(cfg[18], 1);  // last view
    EXPECT_EQ(cfg[17], 0);  // many drawings
    EXPECT_EQ(cfg[19], 0);  // env_confirmed
    // Only the digit was echoed; the refused keys left no trace.
    std::string after_filter = host.seen.at(11);
    std::vector<std::string> rows = rows_of(after_filter);
    EXPECT_EQ(rows[13].find("Files to display on start-up: 3 "), 9u) << after_filter;
    EXPECT_EQ(rows[14].find("1) Drawings only  2) Slides only  3) Drawings and slides"), 13u);
    EXPECT_EQ(rows[0].find("Configure Operating Environment"), 24u);
    EXPECT_EQ(rows[3].find("Enable linetype support? YES"), 9u);
    EXPECT_EQ(rows[5].find("Use AutoCAD text fonts and shape files? NO"), 9u);
    EXPECT_EQ(rows_of(host.seen.at(13)).at(24).find("Press a key..."), 33u);
}

// The list shows 19 rows. It opens on its first page if the current record fits there, otherwise
// with that record on the tenth row: index 25 is record 26, so the top is 17. A page moves the top
// and the choice by 19 alike: from index 29 with top 21, page up gives 10 and top 2. A page that
// would pass either end goes to the first or last record instead.
TEST_F(ConfigMenu, DeviceListPagesAndScrolls) {
    write(home + "/VIRDA.DEV", many_displays(30));
    read_device_catalogue("Z:\\VIRDA.EXE");
    struct Case {
        const char* name;
        int current;
        std::vector<uint16_t> keys;  // Enter is added
        int chosen;
        int top;  // record number shown on the first row
    };
    const Case cases[] = {
        {"opens at its own row", 5, {}, 5, 1},
        {"opens at the middle row", 25, {}, 25, 17},
        {"index past the end", 99, {}, 0, 1},
        {"end", 0, {KEY_END}, 29, 12},
        {"home", 25, {KEY_HOME}, 0, 1},
        {"down scrolls at the bottom", 0, std::vector<uint16_t>(19, KEY_DOWN), 19, 2},
        {"right is down", 0, {KEY_RIGHT, KEY_RIGHT}, 2, 1},
        {"down stops at the last", 28, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 29, 20},
        {"up scrolls at the top", 25, std::vector<uint16_t>(10, KEY_UP), 15, 16},
        {"left is up and stops at the first", 1, {KEY_LEFT, KEY_LEFT}, 0, 1},
        {"page down", 0, {KEY_PGDN}, 19, 20},
        {"page down past the end", 0, {KEY_PGDN, KEY_PGDN}, 29, 12},
        {"page up to the first", 25, {KEY_PGUP}, 0, 1},
        {"page up", 29, {KEY_PGUP}, 10, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        host.keys.assign(k.keys.begin(), k.keys.end());
        host.keys.push_back(KEY_ENTER);
        host.seen.clear();
        EXPECT_EQ(select_device(device_catalogue.displays, k.current, false), k.chosen);
        std::vector<std::string> rows = rows_of(at_wait());
        EXPECT_EQ(rows[4].find(" Display " + std::to_string(k.top) + " "), 5u) << at_wait();
        // Every row follows from the first, scrolled or drawn afresh.
        for (int r = 0; r < DEVICE_LIST_ROWS && k.top + r <= 30; ++r)
            EXPECT_EQ(rows[4 + r].find(" Display " + std::to_string(k.top + r) + " "), 5u) << r;
        // The cursor bar (black on grey) is on the chosen row only.
        int bar_row = 4 + k.chosen - (k.top - 1);
        // Comparing the two conditions checks both directions at once: the chosen row must have
        // the bar, and each other list row must not.
        for (int r = 4; r < 4 + DEVICE_LIST_ROWS; ++r)
            EXPECT_EQ(attribute_at(r + 1, 4) == CONFIG_BAR_COLOUR, r == bar_row) << r;
        EXPECT_EQ(attribute_at(bar_row + 1, 4 + 73), CONFIG_BAR_COLOUR);  // header width + 1
        EXPECT_NE(attribute_at(bar_row + 1, 4 + 74), CONFIG_BAR_COLOUR);
    }
}

// The unknown key beeps once and the list stays open. Esc returns SELECT_CANCELLED although End
// had already moved the bar, so the caller never receives the row it stood on.
TEST_F(ConfigMenu, DeviceListOtherKeysAndCancel) {
    read_device_catalogue("Z:\\VIRDA.EXE");
    int beeps = bios::speaker_count();
    host.keys = {'x', KEY_END, KEY_ESC};
    EXPECT_EQ(select_device(device_catalogue.displays, 2, false), SELECT_CANCELLED);
    EXPECT_EQ(bios::speaker_count(), beeps + 1);
    std::vector<std::string> rows = rows_of(at_wait());
    EXPECT_EQ(rows[0].find("Select Display Device/Mode"), 27u);
    EXPECT_EQ(rows[2].find("Graphics Device"), 16u);
    EXPECT_EQ(rows[4].find(" CGA 640x200"), 5u);
    EXPECT_EQ(rows[11].find(" Full HD 1920x1080                          1920 x 1080    16"), 5u);
    // The escapes are code page 437 signs: arrows left, down, up and right, then the two
    // characters that together draw the Enter key.
    EXPECT_EQ(
        rows[24].find(
            "Cursor keys [\x1B\x19\x18\x1A] -> move, [\x11\xD9] -> select, [Esc] -> Main menu"),
        9u);
    EXPECT_EQ(attribute_at(12, 4), CONFIG_BAR_COLOUR);  // End: the last of 8, at its own row

    host.keys = {KEY_DOWN, KEY_ENTER};
    EXPECT_EQ(select_device(device_catalogue.inputs, 0, true), 1);
    rows = rows_of(at_wait());
    EXPECT_EQ(rows[0].find("Select Input Device"), 30u);
    EXPECT_EQ(rows[2].find("Pointing Device"), 16u);
    EXPECT_EQ(rows[5].find(" ADI digitizer driver "), 10u);
    EXPECT_EQ(rows[5].find(" x "), std::string::npos);  // no figures for colours -1

    reset_device_catalogue();  // an empty table offers nothing to choose
    host.keys = {KEY_ENTER};
    // Enter gives the same result as Esc here; an index of 0 would point the caller at an empty
    // record.
    EXPECT_EQ(select_device(device_catalogue.inputs, 0, true), SELECT_CANCELLED);
}

// The display chosen in the menu is the mode the program opens on its next start.
TEST_F(ConfigMenu, ChosenDisplayIsTheModeOpenedAtStartUp) {
    ::unlink((home + "/VIRDADEV.CFG").c_str());
    // Home and two steps down reach the third record, EGA 640x350 with id 3. The n answers the
    // dark-vectors question that follows a display choice.
    EXPECT_EQ(run('1', {'D', KEY_HOME, KEY_DOWN, KEY_DOWN, KEY_ENTER, 'n', 'S'}),
              CONFIG_EXIT_STATUS);
    EXPECT_EQ(saved().at(0), 3);
    // Forgets the choice in memory, so the program has to get it from the saved file, as on a real
    // start.
    reset_config_state();
    kit::init_graphics(-4);
    // argv needs a writable char pointer, which a string literal does not give. The string has to
    // live until program_main returns.
    std::string program = "Z:\\VIRDA.EXE";
    std::vector<char*> argv = {program.data()};
    host.keys = {key_of('X')};  // the file manager's eXit
    testing::internal::CaptureStdout();
    program_main(1, argv.data());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(kit::screen().width, 640);
    EXPECT_EQ(kit::screen().height, 350);
}

}  // namespace
}  // namespace virda::test

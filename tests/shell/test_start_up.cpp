/*
 * Runs the start-up steps on the scratch machine of ShellMachine, from reading switches,
 * configuration and swap settings to taking file, directory and drive arguments, a whole run of
 * the program, and opening the pointer device. The tests walk tables of cases, call the step and
 * compare the global state it leaves in start_up, shell or config_state. As that state and the
 * queue of scripted keys outlive a case, the loops put back what the next case depends on. A
 * program end arrives as a ProgramEnded exception, so a status of -1 means that the step returned
 * normally.
 */
#include <unistd.h>

#include <cstring>

#include "config/config_file.h"
#include "display/display_state.h"
#include "services/messages.h"
#include "shell/pointer_start.h"
#include "shell/program_entry.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

class StartUp : public ShellMachine {
  protected:
    // A writable argument vector.
    struct Args {
        // Owns the characters that argv points to, so it must not be changed once argv is filled.
        std::vector<std::string> text;
        std::vector<char*> argv;
        // The program path goes in first and the pointers are taken afterwards, because inserting
        // at the front moves the strings and would leave earlier pointers stale. The arguments
        // given by a case therefore start at index 1.
        explicit Args(std::vector<std::string> a) : text(std::move(a)) {
            text.insert(text.begin(), "Z:\\VIRDA.EXE");
            for (auto& t : text) argv.push_back(t.data());
        }
        int argc() const { return static_cast<int>(argv.size()); }
    };
};

TEST_F(StartUp, SwitchesAreUpperCasedAndTheConfigurationRead) {
    // All 21 bytes are zero except the low byte of the display device, 9, and the last byte, which
    // turns dark on light on.
    std::vector<uint8_t> cfg(21, 0);
    cfg[0] = 9;
    cfg[20] = 1;  // dark on light
    write(home + "/VIRDADEV.CFG", cfg);
    std::string catalogue = read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/VIRDA.DEV");
    write(home + "/VIRDA.DEV", {catalogue.begin(), catalogue.end()});
    shell.program_path = "Z:\\VIRDA.EXE";
    struct Case {
        std::vector<std::string> args;
        char reconfigure;
        int acad;
    };
    // Reconfigure is '0' where the menu was asked for and '1' where it was not. The third case
    // shows that a longer word starting with a switch does not count as that switch.
    const Case cases[] = {
        {{"/reconfig"}, '0', 0},  // the configuration menu, left with Esc
        {{"/Acad", "plan"}, '1', 1},
        {{"/RECONFIGURE", "/ACAD2"}, '1', 0},  // exact after upper-casing
    };
    for (const Case& k : cases) {
        Args a(k.args);
        reset_config_state();
        display_state.dark_on_light = false;
        keys({KEY_ESC});
        int status = -1;
        try {
            read_switches_and_config(a.argc(), a.argv.data());
        } catch (const ProgramEnded& e) {
            status = e.status;
        }
        // A case that opens no menu leaves its Esc unused, and the next case would otherwise
        // receive it.
        host.keys.clear();
        EXPECT_EQ(status, k.reconfigure == '0' ? 9 : -1);
        EXPECT_EQ(start_up.reconfigure, k.reconfigure);
        EXPECT_EQ(start_up.started_from_acad, k.acad);
        EXPECT_STREQ(start_up.config_path, "Z:\\VIRDADEV.CFG");
        EXPECT_EQ(config_state.device.display_device, 9);
        if (status == -1) {
            EXPECT_TRUE(display_state.dark_on_light);
        }
        // The call changes the arguments in place, which is why they must be writable. A plain
        // name such as "plan" is upper-cased along with the switches; argv[0] is not looked at.
        for (int i = 1; i < a.argc(); ++i)
            for (const char* p = a.argv[i]; *p; ++p) EXPECT_FALSE(*p >= 'a' && *p <= 'z');
    }
    ::unlink((home + "/VIRDADEV.CFG").c_str());
    // With the file gone, the call must fall back on the defaults. Device 4 is planted first so
    // that a value merely left in place would be noticed.
    reset_config_state();
    config_state.device.display_device = 4;
    Args none({});
    keys({KEY_ESC});
    EXPECT_THROW(read_switches_and_config(none.argc(), none.argv.data()), ProgramEnded);
    EXPECT_EQ(config_state.device.display_device, 0);  // the menu started from the defaults
    EXPECT_EQ(config_state.device.file_management, 1);
}

TEST_F(StartUp, ExtendedMemoryStartAddress) {
    struct Case {
        const char* text;
        long start;
    };
    // The result is a byte address, 0 for automatic, -1 for nothing given and -2 for a bad value.
    // The limit is 1 MB: 1024K is 1024 * 1024 = 1048576 and passes, 1023k is 1047552 and fails. A
    // leading 0x reads as hexadecimal and a leading 0 as octal, so 04000000 is 4 * 262144 =
    // 1048576.
    const Case cases[] = {
        {nullptr, -1},        {"", -1},        {"auto", 0},           {"AUTO", 0},
        {"1024K", 1048576},   {"1023k", -2},   {"0x100000", 1048576}, {"04000000", 1048576},
        {"2000000", 2000000}, {"1048575", -2}, {"lots", -2},          {"-1048576", -2},
    };
    for (const Case& k : cases)
        EXPECT_EQ(parse_extended_start(k.text), k.start) << (k.text ? k.text : "null");
}

TEST_F(StartUp, SwapVariablesAreReportedWhenInvalid) {
    struct Case {
        const char* ems;
        const char* ext;
        const char* shown;  // line 1 of the message, or null
        long start;
    };
    // The text "12" is a number but lies below 1 MB. After the message the stored start is -1, as
    // if the variable had not been given, and not the -2 of the parser.
    const Case cases[] = {
        {"on", "1024K", nullptr, 1048576},
        {"yes", nullptr, "Invalid VIRDAEMS", -1},
        {nullptr, "12", "Invalid VIRDAEXT", -1},
    };
    for (const Case& k : cases) {
        dos::setenv("VIRDAEMS", k.ems);
        dos::setenv("VIRDAEXT", k.ext);
        // Emptied so that the number of recorded screens is the number of waits in this case: one
        // for a message, none when both values are accepted.
        host.seen.clear();
        keys({KEY_ENTER});
        set_up_swap_memory();
        EXPECT_EQ(start_up.extended_memory_start, k.start);
        if (k.shown) {
            ASSERT_EQ(host.seen.size(), 1u);
            EXPECT_NE(host.seen[0].find(k.shown), std::string::npos);
            EXPECT_NE(host.seen[0].find("value."), std::string::npos);
        } else {
            EXPECT_TRUE(host.seen.empty());
        }
        host.keys.clear();
    }
    dos::setenv("VIRDAEMS", nullptr);
    dos::setenv("VIRDAEXT", nullptr);
}

TEST_F(StartUp, FileArgumentSetsTheFileManagersPlace) {
    root.make_dir("c/A/B");
    // The same drawing is put in three places, so the expected path and drive are what tell which
    // argument was used.
    DwgWriter w("AC1009");
    for (const char* p : {"/PLAN.DWG", "/A/B/PLAN.DWG"}) write(c + p, w.build());
    write(d + "/PLAN.DWG", w.build());
    struct Case {
        std::vector<std::string> args;
        const char* view_names;
        const char* current_path;
        int drive;
    };
    // A missing extension is filled in as .DWG, and the path is kept as it was typed, so
    // "A\B\PLAN.DWG" gives "A\B" without a leading backslash. Switches, directories and drives
    // before the file are passed over, and a second file is ignored.
    const Case cases[] = {
        {{"C:\\PLAN.DWG"}, "PLAN.DWG", "\\", 3},
        {{"\\PLAN"}, "PLAN.DWG", "\\", 0},
        {{"plan"}, "PLAN.DWG", "", 0},
        {{"/ACAD", "A", "D:", "A\\B\\PLAN.DWG"}, "PLAN.DWG", "A\\B", 0},
        {{"C:\\A\\B\\PLAN.DWG", "IGNORED.DWG"}, "PLAN.DWG", "\\A\\B", 3},
        {{"D:\\PLAN.DWG"}, "PLAN.DWG", "\\", 4},
    };
    install_fonts();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args.back());
        Args a(k.args);
        // Drive 0 is the starting mark: it stays 0 when the argument names no drive, while C:
        // gives 3 and D: gives 4.
        shell.current_drive = 0;
        host.keys.clear();
        keys({KEY_ESC, KEY_ESC});  // a message, if any, and the viewer
        EXPECT_EQ(view_command_line_file(a.argc(), a.argv.data()), 1);
        EXPECT_EQ(start_up.command_line_view, 1);
        EXPECT_STREQ(start_up.view_names, k.view_names);
        EXPECT_STREQ(shell.current_path, k.current_path);
        EXPECT_EQ(shell.current_drive, k.drive);
        EXPECT_EQ(drawing.drawing_file, nullptr);  // closed again
        host.keys.clear();
    }
    Args only_switches({"/ACAD", "A", "C:"});
    EXPECT_EQ(view_command_line_file(only_switches.argc(), only_switches.argv.data()), 0);
}

TEST_F(StartUp, DirectoryArgumentSetsTheScanStart) {
    root.make_dir("c/A/B");
    root.make_dir("d/SUB");
    struct Case {
        const char* arg;
        const char* current_dir;  // of C: before the call
        int taken;
        const char* drive_text;
        const char* current_path;
        const char* label;  // before the blanks
        int path_end;
        int drive;
    };
    // The path end is the index of the last backslash in the current path, and the label is a dot
    // followed by the text from there. For "\A\B" the index is 2 and the label ".\B"; for "\A" it
    // is 0 and ".\A". Refused arguments must leave drive text, path and drive as they were.
    const Case cases[] = {
        {"c:\\a\\b", "\\", 1, "C:\\A\\B", "\\A\\B", ".\\B", 2, 3},
        {"\\A", "\\", 1, "C:\\A", "\\A", ".\\A", 0, 3},
        {"C:\\A\\", "\\", 1, "C:\\A", "\\A", ".\\A", 0, 3},  // trailing backslash dropped
        {"A", "\\", 1, "C:\\A", "\\A", ".\\A", 0, 3},        // a name in the current directory
        {"B", "\\A", 1, "C:\\A\\B", "\\A\\B", ".\\B", 2, 3},
        {"A\\B", "\\", 1, "C:\\A\\B", "\\A\\B", ".\\B", 2,
         3},                                         // a path below the current directory
        {"C:\\", "\\", 1, "C:", "\\", ".\\", 0, 3},  // the root: the whole drive
        {"D:\\SUB", "\\", 1, "D:\\SUB", "\\SUB", ".\\SUB", 0, 4},  // another drive is scanned
        {"D:", "\\", 0, "C:", "\\", "", 0, 3},                     // a drive argument
        {"NOPE", "\\", 0, "C:", "\\", "", 0, 3},
        {"/ACAD", "\\", 0, "C:", "\\", "", 0, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.arg);
        // Names without a leading backslash are resolved against this directory, so "B" is found
        // from \A.
        ASSERT_EQ(dos::chdir((std::string("C:") + k.current_dir).c_str()), 0);
        shell.current_drive = 3;
        std::snprintf(shell.current_path, sizeof shell.current_path, "\\");
        reset_start_up();
        char drive_text[DRIVE_TEXT_SIZE] = "C:";
        EXPECT_EQ(take_directory_argument(k.arg, drive_text), k.taken);
        EXPECT_STREQ(drive_text, k.drive_text);
        EXPECT_STREQ(shell.current_path, k.current_path);
        EXPECT_EQ(shell.current_drive, k.drive);
        if (k.taken) {
            std::string label = k.label;
            // The label is compared at its full width, so missing or surplus blanks fail too.
            label.resize(ROOT_LABEL_WIDTH, ' ');
            EXPECT_EQ(std::string(start_up.root_label), label);
            EXPECT_EQ(start_up.current_path_end, k.path_end);
        }
    }
}

TEST_F(StartUp, DriveArgumentAndDirectoryTest) {
    root.make_dir("d/SUB");
    struct Case {
        const char* arg;
        int taken;
        int drive;
    };
    // The drive carries over from case to case: "d:" moves it to 4, "C:" brings it back to 3, and
    // the refused arguments must then leave it at 3. A missing drive, a letter without a colon and
    // a digit are refused.
    const Case cases[] = {{"d:", 1, 4}, {"C:", 1, 3}, {"Q:", 0, 3}, {"C", 0, 3}, {"1:", 0, 3}};
    shell.current_drive = 3;
    for (const Case& k : cases) {
        EXPECT_EQ(take_drive_argument(k.arg), k.taken) << k.arg;
        EXPECT_EQ(shell.current_drive, k.drive) << k.arg;
    }
    // D: is moved off its root first; otherwise a directory test that changes to the root and
    // stays there would go unnoticed.
    ASSERT_EQ(dos::chdir("D:\\SUB"), 0);
    EXPECT_EQ(is_directory("d:\\"), 1);
    char dir[70];
    dos::getcurdir(4, dir);
    EXPECT_STREQ(dir, "SUB");  // the named drive's directory is put back too
    EXPECT_EQ(is_directory("D:\\NOPE"), 0);
    EXPECT_EQ(is_directory("D:\\SUB"), 1);
}

// The normal end puts back what start-up found: the Ctrl-Break vector, the cursor shape and
// a cleared light-grey text screen; while running, Ctrl-Break only raises the flag.
void break_found_at_start(irq::Registers&) {}

TEST_F(StartUp, NormalExitPutsBackTheBreakVectorCursorAndScreen) {
    // A configuration file is present, so the run goes on to the file manager instead of the
    // configuration menu.
    write(home + "/VIRDADEV.CFG", default_config_bytes({.display_device = 3}));
    irq::set_vector(0x23, break_found_at_start);
    bios::set_cursor_shape(0x0B0C);
    con::textattr(0x4E);
    con::cputs("left over");
    Args a({});
    keys({key_of('X')});  // the file manager's eXit
    bool hooked = false;
    // Looks at the vector from inside the wait for a key, the one moment when the test has control
    // while the program is running. It then calls the hook itself, standing in for a pressed
    // Ctrl-Break.
    struct Probe : ScriptedHost {
        bool* hooked;
        void idle() override {
            // In the file manager: the program's own hook is in place and only sets the flag.
            irq::Handler h = irq::get_vector(0x23);
            *hooked = h && h != break_found_at_start;
            irq::Registers r;
            if (h) h(r);
            ScriptedHost::idle();
        }
    } probe;
    probe.hooked = &hooked;
    probe.keys = host.keys;
    platform::set_host(&probe);
    testing::internal::CaptureStdout();
    EXPECT_EQ(program_main(a.argc(), a.argv.data()), 0);
    testing::internal::GetCapturedStdout();
    // The probe is local to this test, so the fixture's host is put back before the probe goes out
    // of scope.
    platform::set_host(&host);
    EXPECT_TRUE(hooked);
    EXPECT_EQ(shell.break_requested, 1);
    EXPECT_EQ(irq::get_vector(0x23), &break_found_at_start);
    EXPECT_EQ(bios::get_cursor_shape(), 0x0B0C);
    EXPECT_EQ(bios::video_mode(), bios::VideoMode::text);
    // 0x0720 is a blank, 0x20, with attribute 0x07, light grey on black. The assertion stops at
    // the first wrong cell rather than reporting up to 2000 of them.
    for (int r = 1; r <= bios::TEXT_ROWS; ++r)
        for (int c = 1; c <= bios::TEXT_COLUMNS; ++c)
            ASSERT_EQ(bios::text_screen().cells[r - 1][c - 1], 0x0720) << r << "," << c;
}

}  // namespace
}  // namespace virda::test

namespace virda::test {
namespace {

class PointerStart : public ShellMachine {};

void refusing_driver(irq::Registers& r) {
    r.ax = 0;
}
// Answers 1 to the request with ax and bx both 1 and leaves ax alone for other requests.
void willing_driver(irq::Registers& r) {
    if (r.ax == 1 && r.bx == 1) r.ax = 1;
}

TEST_F(PointerStart, DigitizerAtInterrupt79) {
    struct Case {
        irq::Handler driver;
        const char* fatal;  // null: it opens
    };
    const Case cases[] = {
        {nullptr, "ADI digitizer driver not found at interrupt 0x79"},
        {refusing_driver, "Unsuccessful ADI digitizer initialization"},
        {willing_driver, nullptr},
    };
    for (const Case& k : cases) {
        // Removes the driver of the previous case, so that a case without one really finds the
        // vector unset.
        irq::reset();
        if (k.driver) irq::set_vector(0x79, k.driver);
        config_state.device.pointer_kind = POINTER_DIGITIZER;
        keys({KEY_ENTER});
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            start_pointer_device();
        } catch (const ProgramEnded& e) {
            status = e.status;
        }
        // Fetched after both ways out of the try block, since GoogleTest allows one capture of
        // stdout at a time and the next case starts another.
        std::string out = testing::internal::GetCapturedStdout();
        if (k.fatal) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(out.find(k.fatal), std::string::npos) << out;
        } else {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(config_state.device.pointer_kind, POINTER_DIGITIZER);
        }
        host.keys.clear();
    }
}

}  // namespace
}  // namespace virda::test

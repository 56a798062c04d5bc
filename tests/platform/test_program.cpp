/*
 * Checks the platform layer's program services: console output, ending the program, the DOS-style
 * argument list and machine start-up. The fixture installs a host that only counts shutdowns and
 * an exit hook that throws, so a call that would end the process comes back to the test as an
 * exception carrying its status. Host, hook and variant are global settings, so they are set
 * before each test and put back after it.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"
#include "platform/program.h"

namespace virda {
namespace {

struct RecordingHost : platform::Host {
    int shutdowns = 0;
    void idle() override {}
    void pump() override {}
    void screen_changed() override {}
    void sound(int, int) override {}
    void shutdown(int) override { ++shutdowns; }
};

struct Exited {
    int status;
};
// Leaves by throwing, because the code that calls it expects no return; the tests catch the
// status.
[[noreturn]] void throwing_hook(int status) {
    throw Exited{status};
}

class Program : public ::testing::Test {
  protected:
    RecordingHost recording;
    void SetUp() override {
        platform::set_host(&recording);
        platform::set_exit_hook(throwing_hook);
        platform::set_variant(platform::Variant::virda);
        bios::reset();
    }
    // The host is a member of the fixture, so the global pointer to it must be dropped before the
    // fixture is destroyed.
    void TearDown() override {
        platform::set_host(nullptr);
        platform::set_exit_hook(nullptr);
        platform::set_variant(platform::Variant::virda);
    }
    // A cell holds the character in its low byte and the attribute in its high byte, so the mask
    // leaves the text alone.
    static std::string row_text(int row, int count) {
        std::string s;
        for (int c = 0; c < count; ++c)
            s += static_cast<char>(bios::text_screen().cells[row][c] & 0xFF);
        return s;
    }
};

TEST_F(Program, StandardOutputReachesScreenAndStdout) {
    bios::set_cursor_position(3, 10);
    testing::internal::CaptureStdout();
    // The newline counts as one character: 1 + 13 + 13 = 27.
    EXPECT_EQ(platform::std_printf("\nFatal Error: %s", "Out of Memory"), 27);
    // The screen keeps the raw code page bytes while stdout gets them as Unicode box characters.
    // No newline is added at the end, so the cursor stays at column 2.
    platform::std_puts("\n\xC9\xCD");
    std::string mirrored = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mirrored, "\nFatal Error: Out of Memory\n\u2554\u2550");
    // "\n" is CR LF: the text starts at column 0 of the next row.
    EXPECT_EQ(row_text(4, 26), "Fatal Error: Out of Memory");
    EXPECT_EQ(bios::text_screen().cells[5][0] & 0xFF, 0xC9);
    int row = 0, column = 0;
    bios::get_cursor_position(&row, &column);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 2);
}

TEST_F(Program, LongOutputIsWrittenWhole) {
    std::string text(1000, 'x');
    testing::internal::CaptureStdout();
    EXPECT_EQ(platform::std_printf("%s!", text.c_str()), 1001);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text + "!");
    // From the top left, 12 full rows and 40 more cells: no scroll yet.
    EXPECT_EQ(bios::text_screen().cells[12][40] & 0xFF, '!');
}

TEST_F(Program, ExitHookRunsInsteadOfEnding) {
    try {
        platform::exit_program(9);
        FAIL() << "exit_program returned";
    } catch (const Exited& e) {
        EXPECT_EQ(e.status, 9);
    }
    EXPECT_EQ(recording.shutdowns, 0);
}

TEST_F(Program, NullHostEndsAWaitWithStatus3) {
    platform::set_host(nullptr);
    testing::internal::CaptureStderr();
    // Stays -1 if the wait returns without reaching the hook, which fails the check below.
    int status = -1;
    try {
        bios::read_key();
    } catch (const Exited& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "headless: input script exhausted\n");
}

TEST_F(Program, DosArgumentsNameTheProgramOnZ) {
    char a0[] = "/usr/bin/virdaadi", a1[] = "HOUSE.DWG", a2[] = "/RECONFIG";
    char* argv[] = {a0, a1, a2, nullptr};
    platform::set_variant(platform::Variant::virdaadi);
    EXPECT_STREQ(platform::program_file_name(), "VIRDAADI.EXE");
    char** args = platform::dos_arguments(3, argv);
    EXPECT_STREQ(args[0], "Z:\\VIRDAADI.EXE");
    EXPECT_STREQ(args[1], "HOUSE.DWG");
    EXPECT_STREQ(args[2], "/RECONFIG");
    EXPECT_EQ(args[3], nullptr);
    args[1][0] = 'M';  // writable in place, the caller's argv untouched
    EXPECT_STREQ(a1, "HOUSE.DWG");

    // The same argv still names virdaadi, so this result shows that the name comes from the
    // variant and not from argv[0].
    platform::set_variant(platform::Variant::virda);
    EXPECT_STREQ(platform::dos_arguments(1, argv)[0], "Z:\\VIRDA.EXE");
}

TEST_F(Program, StartMachineSetsUpDrivesAndResetsScreen) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(testing::TempDir()) / "virda-start-machine";
    // A home folder left by an earlier run would let the last directory check pass without
    // start_machine creating it.
    fs::remove_all(base);
    fs::create_directories(base / "c");
    std::string drives = "C=" + (base / "c").string();
    dos::setenv("VIRDA_DRIVES", drives.c_str());
    dos::setenv("VIRDA_HOME", (base / "home").string().c_str());
    dos::setenv("VIRDA_RESIDENT", "none");

    // Spoil a cell and the attribute first, so that the blank 0x0720 and the 0x07 below can only
    // come from the reset.
    bios::text_screen().cells[0][0] = 0x4141;
    con::textattr(0x1F);
    ASSERT_TRUE(platform::start_machine());
    EXPECT_EQ(bios::text_screen().cells[0][0], 0x0720);
    EXPECT_EQ(con::current_attribute(), 0x07);
    EXPECT_EQ(irq::get_vector(0x7A), nullptr);
    std::string host_path;
    EXPECT_TRUE(dos::to_host_path("C:\\X.DWG", host_path));
    EXPECT_TRUE(fs::is_directory(base / "home"));

    // A drive folder that is not there: refused with a word on stderr.
    std::string missing = "C=" + (base / "missing").string();
    dos::setenv("VIRDA_DRIVES", missing.c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::start_machine());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");

    // Signal handling and the environment belong to the whole process and would carry over into
    // later tests.
    signal(SIGINT, SIG_DFL);
    for (const char* name : {"VIRDA_DRIVES", "VIRDA_HOME", "VIRDA_RESIDENT"})
        dos::setenv(name, nullptr);
    fs::remove_all(base);
}

}  // namespace
}  // namespace virda

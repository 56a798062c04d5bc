// The hand-off to AutoCAD from the file list: the script's lines for each option and
// directory, the prompt's keys, both programs' closing texts, and a script that cannot be
// created or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "shell/shell_fixture.h"
#include "viewer/hand_off.h"

namespace virda::test {
namespace {

class HandOff : public ShellMachine {
  protected:
    // The hand-off run from the file manager in directory path of C:; the exit status.
    int run(const char* path, const char* name = "HOUSE") {
        shell.current_drive = 3;
        std::snprintf(shell.current_path, sizeof shell.current_path, "%s", path);
        try {
            hand_off_to_autocad(name, 0);
        } catch (const ProgramEnded& e) {
            return e.status;
        }
        return -1;  // returned
    }
    std::string script() const {
        for (const auto& e : std::filesystem::directory_iterator(c)) {
            std::string n = e.path().filename().string();
            for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (n == "virda-a.scr") return read_host_text(e.path().string());
        }
        return "(none)";
    }
    std::string last_screen() const { return screen_text(); }
};

TEST_F(HandOff, TheScriptHoldsTheOptionAndThePathWithoutExtension) {
    struct Case {
        const char* what;
        const char* dir;
        uint16_t key;
        const char* script;
    } cases[] = {
        {"option 1: one line", "\\", key_of('1'), "1\r\n"},
        {"Enter: 2 and the path", "\\", KEY_ENTER, "2\r\nC:\\HOUSE\r\n"},
        {"below the root", "\\DWG", key_of('3'), "3\r\nC:\\DWG\\HOUSE\r\n"},
        {"option 4", "\\DWG\\OLD", key_of('4'), "4\r\nC:\\DWG\\OLD\\HOUSE\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        keys({k.key});
        EXPECT_EQ(run(k.dir), 0);
        EXPECT_EQ(script(), k.script);  // a second hand-off overwrites the first
    }
    const std::string screen = last_screen();
    EXPECT_NE(screen.find("Current drawing: C:\\DWG\\OLD\\HOUSE"), std::string::npos);
    EXPECT_NE(screen.find(std::string(79, '*')), std::string::npos);
    for (const char* text :
         {"Run AutoCAD and:", "1) Start a new drawing", "2) Edit the current drawing",
          "3) Plot the current drawing", "4) Printer plot the current drawing", "Option <2>:",
          "Run VIRDAB.BAT instead of VIRDA.EXE for automatic", "loading of drawing."})
        EXPECT_NE(screen.find(text), std::string::npos) << text;
}

TEST_F(HandOff, OtherKeysBeepUnechoedAndVirdaadiSaysItsOwnBatchFile) {
    platform::set_variant(platform::Variant::virdaadi);
    keys({key_of('5'), key_of('0'), key_of('x'), KEY_ESC, key_of('2')});
    EXPECT_EQ(run("\\"), 0);
    EXPECT_EQ(bios::speaker_count(), 4);
    EXPECT_EQ(script(), "2\r\nC:\\HOUSE\r\n");
    const std::string screen = last_screen();
    const size_t prompt = screen.find("Option <2>: ");
    ASSERT_NE(prompt, std::string::npos);
    const std::string after = screen.substr(prompt + 12, 10);
    EXPECT_EQ(after.find_first_of("50x2"), std::string::npos) << after;
    EXPECT_NE(screen.find("Run VIRDAAB.BAT instead of VIRDAADI.EXE for automatic"),
              std::string::npos);
    EXPECT_NE(screen.find("loading of drawings."), std::string::npos);
}

TEST_F(HandOff, AScriptThatCannotBeCreatedOrWrittenIsNoSuccess) {
    // A folder in the script's place: the message, and the caller goes on.
    std::filesystem::create_directory(c + "/VIRDA-A.SCR");
    keys({KEY_ESC});
    EXPECT_EQ(run("\\"), -1);
    EXPECT_NE(at_wait().find("No more file"), std::string::npos);
    EXPECT_NE(at_wait().find("handles available"), std::string::npos);
    std::filesystem::remove(c + "/VIRDA-A.SCR");

    // A full disk: the half-written script goes and the batch file is not recommended.
    dos::set_write_room(2);
    keys({KEY_ENTER, KEY_ESC});
    EXPECT_EQ(run("\\DWG"), 1);
    dos::set_write_room(-1);
    EXPECT_NE(at_wait().find("Unable to write"), std::string::npos);
    EXPECT_EQ(script(), "(none)");
    EXPECT_EQ(last_screen().find("Run VIRDAB.BAT"), std::string::npos);
    EXPECT_EQ(dos::open_file_count(), 0);
}

}  // namespace
}  // namespace virda::test

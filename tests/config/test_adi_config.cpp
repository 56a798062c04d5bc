// virdaadi's ADI display configuration: the interrupt prompt's rule, and saving with the
// emulated driver describing itself into VIRDAADI.PRM, safely and only when it answers.
#include <cstring>

#include "config/adi_config.h"
#include "config/config_menu.h"
#include "config/device_catalogue.h"
#include "platform/adi_display.h"
#include "platform/interrupts.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

// An empty answer and "00" both give 0, and a refused one gives -1, so a caller can tell the two
// apart. One digit alone is refused, as is a digit followed by a blank; the case of the letters
// does not matter.
TEST(AdiInterruptPrompt, TwoHexadecimalDigitsOrNothing) {
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"", 0},   {"7B", 0x7B}, {"7b", 0x7B}, {"FF", 0xFF}, {"00", 0},
                 {"7", -1}, {"G1", -1},   {"7 ", -1},   {"-1", -1}};
    for (const auto& c : cases) EXPECT_EQ(parse_adi_interrupt(c.typed), c.value) << c.typed;
}

class AdiConfig : public ShellMachine {
  protected:
    std::string out;
    // The base SetUp comes first because it provides home and the shell state used below. The
    // catalogue has to be in place before configure runs, since a missing VIRDA.DEV ends the
    // program.
    void SetUp() override {
        ShellMachine::SetUp();
        const std::string dev = read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/VIRDA.DEV");
        write(home + "/VIRDA.DEV", std::vector<uint8_t>(dev.begin(), dev.end()));
        shell.program_path = "Z:\\VIRDAADI.EXE";
        reset_device_catalogue();
        reset_config_menu_state();
        irq::reset();
        adi_driver::reset();
    }
    void TearDown() override {
        adi_driver::reset();
        irq::reset();
        ShellMachine::TearDown();
    }
    std::string file(const char* name) { return read_host_text(home + "/" + name); }
    // A first configuration (no VIRDADEV.CFG) saved at once; the program's status.
    int save_first(const char* residents) {
        irq::install_residents(residents);
        host.keys.clear();
        keys({'S', ' '});
        testing::internal::CaptureStdout();
        // Stays -1 when the keys run out before the program ends, so that case cannot pass for an
        // exit status of 0 or 1.
        int status = -1;
        try {
            configure("Z:\\VIRDAADI.EXE", '1', 'A');
        } catch (const ProgramEnded& e) {
            status = e.status;
        } catch (const ScriptUsedUp&) {
        }
        out = testing::internal::GetCapturedStdout();
        return status;
    }
};

// Without [A], a first configuration still sets the driver up at 0x7A.
TEST_F(AdiConfig, FirstSaveWritesTheDriversDescription) {
    EXPECT_EQ(save_first("adi-display@7A:cell=9x15"), CONFIG_EXIT_STATUS) << out;
    const std::string prm = file("VIRDAADI.PRM");
    ASSERT_EQ(prm.size(), 58u);
    EXPECT_EQ(static_cast<uint8_t>(prm[44]), 9);
    EXPECT_EQ(static_cast<uint8_t>(prm[46]), 15);
    EXPECT_EQ(file("VIRDADEV.CFG").size(), 21u);
    std::vector<uint16_t> codes;
    for (const auto& r : adi_driver::request_log()) codes.push_back(r.code);
    // The log keeps the order of the requests, so the same three codes in another order would fail
    // too.
    EXPECT_EQ(codes, (std::vector<uint16_t>{1, 18, 2}));
}

TEST_F(AdiConfig, AFailedSetUpOrWriteLeavesBothFilesAlone) {
    // The old file has the right length but a filler that no real save would produce, so even a
    // partial overwrite shows.
    write(home + "/VIRDAADI.PRM", std::vector<uint8_t>(58, 0xAB));
    const std::string old_prm = file("VIRDAADI.PRM");
    // The last room is 4 * 134 + 10 = 546 bytes: the four plot and print files take 536, and the
    // disk fills up 10 bytes into the 58 of VIRDAADI.PRM.
    const struct {
        const char* residents;
        long room;
        const char* message;
    } cases[] = {
        {"none", -1, "\n ADI display driver not found at interrupt 0x7A "},
        {"adi-display@7A:level=0", -1, "\nUnsuccessful ADI initialization"},
        {"adi-display@7A:packet=0", -1,
         "\nThe ADI driver does not support the packet interface.\nRequest a newer driver"},
        {"adi-display@7A", 4 * 134 + 10, "\nError creating VIRDAADI.PRM"},  // after the plot files
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.residents);
        // Removes the resident installed for the previous case, which would otherwise still answer
        // at 0x7A.
        irq::reset();
        dos::set_write_room(c.room);
        const int status = save_first(c.residents);
        // Lifts the limit before the checks, so a failed one cannot carry it into the next case.
        dos::set_write_room(-1);
        EXPECT_EQ(status, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(file("VIRDAADI.PRM"), old_prm);
        EXPECT_TRUE(file("VIRDADEV.CFG").empty());
    }
}

}  // namespace
}  // namespace virda::test

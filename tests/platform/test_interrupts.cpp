/*
 * Installs small handlers in the interrupt table and checks what calls, breaks and resident driver
 * lists do with it. The fixture clears the table and registers two named drivers before each test;
 * lists then place those names on vectors, and the tests recognise them by comparing handler
 * addresses. A break, raised directly or by SIGINT, goes through vector 0x23, and a counter shared
 * by the handler and the tests shows how often it ran.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"

namespace virda {
namespace {

struct QuietHost : platform::Host {
    int idles = 0;
    void idle() override { ++idles; }
    void pump() override {}
    void screen_changed() override {}
    void sound(int, int) override {}
    void shutdown(int) override {}
};

// Global because a handler is a plain function that gets nothing but the registers; SetUp sets it
// back to zero.
int breaks = 0;
void on_break(irq::Registers&) {
    ++breaks;
}
void display_driver(irq::Registers& regs) {
    regs.ax = 0x7A7A;
}
void digitizer_driver(irq::Registers& regs) {
    regs.ax = 0x7979;
}
// Changes both ax and the carry flag, so a test sees that the caller's own registers are updated:
// 21 comes back as 42.
void doubling(irq::Registers& regs) {
    regs.ax = static_cast<uint16_t>(regs.ax * 2);
    regs.carry = true;
}

class Interrupts : public ::testing::Test {
  protected:
    QuietHost quiet;
    void SetUp() override {
        platform::set_host(&quiet);
        irq::reset();
        bios::reset();
        breaks = 0;
        irq::register_resident("test-display", display_driver);
        irq::register_resident("test-digitizer", digitizer_driver);
    }
    // The signal handler is process-wide and would outlast the test, and the host pointer must be
    // dropped before the fixture's quiet member is destroyed.
    void TearDown() override {
        signal(SIGINT, SIG_DFL);
        platform::set_host(nullptr);
    }
};

TEST_F(Interrupts, CallRunsTheVectorOrReportsNothingThere) {
    irq::Registers regs;
    regs.ax = 21;
    EXPECT_FALSE(irq::call(0x60, regs));
    EXPECT_EQ(regs.ax, 21);
    EXPECT_FALSE(regs.carry);

    irq::set_vector(0x60, doubling);
    EXPECT_EQ(irq::get_vector(0x60), doubling);
    EXPECT_TRUE(irq::call(0x60, regs));
    EXPECT_EQ(regs.ax, 42);
    EXPECT_TRUE(regs.carry);

    // Numbers outside the table are never installed or called.
    irq::set_vector(256, doubling);
    irq::set_vector(-1, doubling);
    EXPECT_EQ(irq::get_vector(256), nullptr);
    EXPECT_FALSE(irq::call(-1, regs));

    irq::reset();
    EXPECT_FALSE(irq::call(0x60, regs));
}

TEST_F(Interrupts, BreakRunsVector23AndLeavesNoKey) {
    irq::raise_break();  // nothing installed: nothing happens
    irq::set_vector(0x23, on_break);
    irq::raise_break();
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(bios::key_waiting());
}

TEST_F(Interrupts, SigintBecomesBreakAtTheNextPoll) {
    irq::set_vector(0x23, on_break);
    irq::catch_interrupt_signal();
    ASSERT_EQ(raise(SIGINT), 0);  // the process goes on
    EXPECT_EQ(breaks, 0);         // nothing runs inside the signal handler
    // Asking for a key is the poll that runs the pending break; the break itself does not count as
    // a key.
    EXPECT_FALSE(bios::key_waiting());
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(bios::key_waiting());
    EXPECT_EQ(breaks, 1);  // delivered once

    ASSERT_EQ(raise(SIGINT), 0);
    bios::idle();
    EXPECT_EQ(breaks, 2);
    EXPECT_EQ(quiet.idles, 1);
}

TEST_F(Interrupts, InstallResidentsParsesTheList) {
    // Vector numbers are hexadecimal in either case, and blanks around an entry are ignored. An
    // unknown name is skipped without losing the entries after it. The last row fails five ways:
    // bad digits, 0x100 past the table's end, no number, no name, and no @ at all.
    struct Case {
        const char* list;
        int display_at, digitizer_at;  // -1: installed nowhere we look
    } cases[] = {
        {"test-display@7A,test-digitizer@79", 0x7A, 0x79},
        {"test-display@7a", 0x7A, -1},
        {" test-digitizer@60 , test-display@61", 0x61, 0x60},
        {"none", -1, -1},
        {"", -1, -1},
        {"unknown@70,test-display@7B", 0x7B, -1},
        {"test-display@zz,test-display@100,test-display@,@7A,test-display", -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.list);
        // Clears the vectors of the case before but keeps the registered names, so SetUp's
        // registration serves the whole loop.
        irq::reset();
        irq::install_residents(k.list);
        int display = -1, digitizer = -1;
        for (int v = 0; v < 256; ++v) {
            if (irq::get_vector(v) == display_driver) display = v;
            if (irq::get_vector(v) == digitizer_driver) digitizer = v;
        }
        EXPECT_EQ(display, k.display_at);
        EXPECT_EQ(digitizer, k.digitizer_at);
        if (k.display_at < 0 && k.digitizer_at < 0) {
            for (int v = 0; v < 256; ++v) EXPECT_EQ(irq::get_vector(v), nullptr) << v;
        }
    }
}

TEST_F(Interrupts, ResidentsFromTheEnvironment) {
    dos::setenv("VIRDA_RESIDENT", "test-digitizer@79");
    irq::install_residents_from_environment();
    EXPECT_EQ(irq::get_vector(0x79), digitizer_driver);
    irq::reset();
    dos::setenv("VIRDA_RESIDENT", "none");
    irq::install_residents_from_environment();
    EXPECT_EQ(irq::get_vector(0x79), nullptr);

    // Unset: the ADI display driver at 0x7A and the ADI digitizer at 0x79. Stand-ins are
    // registered under those names only where no real driver is linked in.
    irq::install_residents("adi-display@7A,adi-digitizer@79");
    // A vector still empty after the install means that no driver of that name is registered.
    if (!irq::get_vector(0x7A)) irq::register_resident("adi-display", display_driver);
    if (!irq::get_vector(0x79)) irq::register_resident("adi-digitizer", digitizer_driver);
    irq::install_residents("adi-display@7A,adi-digitizer@79");
    const irq::Handler display = irq::get_vector(0x7A), digitizer = irq::get_vector(0x79);
    irq::reset();
    // A null value removes the variable, which makes the next call use the default list.
    dos::setenv("VIRDA_RESIDENT", nullptr);
    irq::install_residents_from_environment();
    EXPECT_NE(irq::get_vector(0x7A), nullptr);
    EXPECT_EQ(irq::get_vector(0x7A), display);
    EXPECT_EQ(irq::get_vector(0x79), digitizer);
    irq::reset();
}

}  // namespace
}  // namespace virda

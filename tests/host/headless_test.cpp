/*
 * Drives the headless host with key scripts and checks what reaches the keyboard buffer and the
 * mouse kit, and which snapshot files are left behind. A test loads a script, calls idle as a
 * waiting program would, and drains the buffer with take_keys. Once the script is used up, idle
 * writes a final snapshot and calls the exit hook, which here throws so that the test can go on.
 */
#include "host/headless/headless.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "platform/bios.h"
#include "platform/kit.h"
#include "platform/program.h"

using namespace virda;
using namespace virda::host;

namespace {

struct Exited {
    int status;
};
void throw_exit(int status) {
    throw Exited{status};
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The loop ends because read_key removes a key while key_waiting only reports one; the key kept is
// the one read_key returns.
std::vector<uint16_t> take_keys() {
    std::vector<uint16_t> keys;
    uint16_t k;
    while (bios::key_waiting(&k)) keys.push_back(bios::read_key());
    return keys;
}

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        bios::reset();
        kit::reset();
        // mkdtemp fills in the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char path[] = "/tmp/virda-headless-XXXXXX";
        dir = mkdtemp(path);
        platform::set_exit_hook(throw_exit);
    }
    // The hook is global and would otherwise stay set for tests that do not expect an exception.
    void TearDown() override { platform::set_exit_hook(nullptr); }
    void load(const char* script) {
        HeadlessSettings s;
        s.script = script;
        s.snapshot_dir = dir;
        std::string error;
        // A failed ASSERT here returns from load only; the calling test still runs on.
        ASSERT_EQ(host.load(s, &error), 1) << error;
    }
    HeadlessHost host;
    std::string dir;
};

// While a Wait lasts the program's waits come back without input, so its loops go on
// polling their devices; the key after it comes once the time is over.
TEST_F(Headless, AWaitLetsTheProgramPollUntilItsTimeIsOver) {
    load("Wait(80) a");
    const auto start = std::chrono::steady_clock::now();
    int empty = 0;
    for (;;) {
        host.idle();
        if (!take_keys().empty()) break;
        ++empty;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
    // More than one empty return shows that the wait is handed back in pieces and not slept
    // through in a single call.
    EXPECT_GT(empty, 1);
}

TEST_F(Headless, EachIdleDeliversOneInputTokenAfterTheOthers) {
    // Shot and Wait are worked off on the way to the next input, so the first idle handles both
    // and still delivers "a". The text "bc" takes two calls, one for each character.
    load("Shot(one) Wait(1) a \"bc\" Esc Ctrl-Break");
    host.idle();
    EXPECT_TRUE(exists(dir + "/one.png"));
    EXPECT_TRUE(exists(dir + "/one.txt"));
    EXPECT_EQ(take_keys(), std::vector<uint16_t>{0x1E61});
    host.idle();
    EXPECT_EQ(take_keys(), std::vector<uint16_t>{0x3062});
    host.idle();
    EXPECT_EQ(take_keys(), std::vector<uint16_t>{0x2E63});
    host.idle();
    EXPECT_EQ(take_keys(), std::vector<uint16_t>{0x011B});
    host.idle();  // Ctrl-Break sets the break flag only
    EXPECT_TRUE(take_keys().empty());
    EXPECT_FALSE(exists(dir + "/final.png"));
    try {
        host.idle();
        FAIL() << "idle returned with the script used up";
    } catch (const Exited& e) {
        EXPECT_EQ(e.status, 3);
    }
    EXPECT_TRUE(exists(dir + "/final.png"));
    EXPECT_TRUE(exists(dir + "/final.txt"));
}

TEST_F(Headless, MouseTokensReachTheKit) {
    kit::init_graphics(0);
    kit::set_display(0x100);
    ASSERT_EQ(kit::start_mouse(0), 0);
    load("Mouse(100,50) Click(1) Shot(g)");
    host.idle();
    int16_t x = 0, y = 0, b = 0;
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    // One idle queues both halves of the click: the first read sees the button down, the second
    // sees it up.
    EXPECT_EQ(b, kit::MOUSE_PICK);
    kit::read_mouse(&x, &y, &b);
    EXPECT_EQ(b, 0);
    EXPECT_THROW(host.idle(), Exited);
    EXPECT_TRUE(exists(dir + "/g.png"));
    EXPECT_FALSE(exists(dir + "/g.txt")) << "no text snapshot in graphics mode";
}

TEST_F(Headless, PumpFeedsNothingAndBeepsAreCounted) {
    load("x");
    host.pump();
    EXPECT_TRUE(take_keys().empty());
    host.sound(880, 100);
    host.sound(440, 100);
    EXPECT_EQ(host.beeps(), 2);
    host.idle();
    EXPECT_EQ(take_keys(), std::vector<uint16_t>{0x2D78});
}

TEST_F(Headless, EmptyScriptEndsAtTheFirstWait) {
    load("");
    EXPECT_THROW(host.idle(), Exited);
    EXPECT_TRUE(exists(dir + "/final.png"));
}

}  // namespace

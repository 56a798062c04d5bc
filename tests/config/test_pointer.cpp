// Pointer input: the digitizer's answers and the motion rules of both programs, clamping,
// the serial tablet against a test tablet on a pty, and the file manager's wait.
#include <gtest/gtest.h>

#include "config/pointer.h"
#include "platform/adi_digitizer.h"
#include "platform/uart.h"
#include "shell/shell_fixture.h"
#include "support/test_tablet.h"

namespace virda::test {
namespace {

class Pointer : public ShellMachine {
  protected:
    void SetUp() override {
        ShellMachine::SetUp();
        adi_digitizer::reset();
        uart::reset();
    }
    void TearDown() override {
        uart::reset();
        adi_digitizer::reset();
        platform::set_variant(platform::Variant::virda);
        ShellMachine::TearDown();
    }
    void use_digitizer(const std::vector<adi_digitizer::Report>& reports) {
        irq::install_residents("adi-digitizer@79");
        adi_digitizer::set_reports(reports);
        config_state.device.pointer_kind = POINTER_DIGITIZER;
    }
    // Runs f, which is to end the program; what it printed.
    template <class F>
    std::string fatal_output(F f) {
        keys({KEY_ENTER});
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            f();
        } catch (const ProgramEnded& e) {
            status = e.status;
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 1);
        return out;
    }
};

// One poll after another with the same caller's position; divisors 10. The event starts at
// 7 so that "left as it was" shows.
TEST_F(Pointer, DigitizerStatusesAndMotionInBothPrograms) {
    struct Step {
        adi_digitizer::Report report;
        int16_t x, y_virda, y_adi, event;
    };
    const Step steps[] = {
        {{2, 100, 50, 0}, 10, -5, 5, EVENT_MOVED},    // a position: moved
        {{2, 104, 59, 0}, 10, -5, 5, EVENT_NONE},     // the same once divided: nothing new
        {{1, 900, 900, 900}, 10, -5, 5, 7},           // busy: nothing changes, not the event
        {{3, 200, 50, 0}, 20, -5, 5, EVENT_PICK},     // position and the pick
        {{4, 900, 900, 0}, 20, -5, 5, EVENT_SECOND},  // the second button, no position
        {{5, 0, 300, 150}, 30, -15, 15, EVENT_PICK},  // position in CX, DX and the pick
        {{0, 900, 900, 900}, 30, -15, 15, EVENT_NONE},
        {{9, 900, 900, 900}, 30, -15, 15, 7},  // unknown: nothing changes
    };
    for (platform::Variant variant : {platform::Variant::virda, platform::Variant::virdaadi}) {
        SCOPED_TRACE(variant == platform::Variant::virda ? "virda" : "virdaadi");
        reset_pointer_state();
        platform::set_variant(variant);
        std::vector<adi_digitizer::Report> reports;
        for (const Step& s : steps) reports.push_back(s.report);
        use_digitizer(reports);
        int16_t x = 0, y = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.report.status);
            int16_t event = 7;
            digitizer_poll(x, y, event, false);
            EXPECT_EQ(event, s.event);
            EXPECT_EQ(x, s.x);
            EXPECT_EQ(y, variant == platform::Variant::virda ? s.y_virda : s.y_adi);
        }
    }
}

TEST_F(Pointer, ClampKeepsTheAreaWithTwoUnitsForTheMenuBar) {
    pointer_state.screen_area = Rect{0, 20, 639, 459};
    struct Case {
        int16_t x, y;
        bool tree;
        int16_t virda_x, virda_y, adi_x, adi_y;
    };
    const Case cases[] = {
        {-5, 100, false, 0, 100, 0, 100},
        {-5, 100, true, -5, 100, -5, 100},  // the tree screen lets x go left
        {700, 100, false, 639, 100, 639, 100},
        {10, 5, false, 10, 18, 10, 20},      // below the area's least y
        {10, 500, false, 10, 459, 10, 461},  // beyond its greatest y
        {10, 300, false, 10, 300, 10, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.tree ? " tree" : ""));
        pointer_state.tree_screen_up = c.tree;
        int16_t x = c.x, y = c.y;
        platform::set_variant(platform::Variant::virda);
        pointer_clamp(x, y);
        EXPECT_EQ(x, c.virda_x);
        EXPECT_EQ(y, c.virda_y);
        x = c.x, y = c.y;
        platform::set_variant(platform::Variant::virdaadi);
        pointer_clamp(x, y);
        EXPECT_EQ(x, c.adi_x);
        EXPECT_EQ(y, c.adi_y);
    }
}

TEST_F(Pointer, EmulatedDigitizerOpensRefusesAndCloses) {
    irq::install_residents("adi-digitizer@79:open=0");
    config_state.device.pointer_kind = POINTER_DIGITIZER;
    EXPECT_NE(
        fatal_output([] { digitizer_open(); }).find("Unsuccessful ADI digitizer initialization"),
        std::string::npos);
    adi_digitizer::reset();
    irq::install_residents("adi-digitizer@79");
    digitizer_open();
    digitizer_close();
    EXPECT_EQ(adi_digitizer::open_count(), 1);
    EXPECT_EQ(adi_digitizer::close_count(), 1);
}

TEST_F(Pointer, EmulatedDigitizerReadsAScriptFile) {
    const std::string script = root / "reports.txt";
    write(script,
          {'#', ' ', 'm', 'o', 'v', 'e', '\n', '2', ' ', '5', '0', ' ', '6', '0', '\n', '\n',
           '3', ' ', '5', '0', ' ', '6', '0',  ' ', '#', ' ', 'p', 'i', 'c', 'k', '\n'});
    EXPECT_EQ(irq::resident_list_fault(("adi-digitizer@79:script=" + script).c_str()), "");
    irq::install_residents(("adi-digitizer@79:script=" + script).c_str());
    config_state.device.pointer_kind = POINTER_DIGITIZER;
    int16_t x = 0, y = 0, event = EVENT_NONE;
    pointer_poll(x, y, event, false);
    EXPECT_EQ(event, EVENT_MOVED);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -6);
    pointer_poll(x, y, event, false);
    EXPECT_EQ(event, EVENT_PICK);
    pointer_poll(x, y, event, false);  // the script is used up
    EXPECT_EQ(event, EVENT_NONE);
}

// Without a script the emulated digitizer is moved by the user's mouse: the program's own
// moves of the kit's pointer (to where it shows the cursor) are not motion of the puck.
TEST_F(Pointer, EmulatedDigitizerFollowsTheUsersMouse) {
    irq::install_residents("adi-digitizer@79");
    config_state.device.pointer_kind = POINTER_DIGITIZER;
    display_ops.start_mouse(0);
    int16_t x = 0, y = 0, event = EVENT_NONE;
    pointer_poll(x, y, event, false);  // takes the puck's place
    x = y = 100;
    int kx = 0, ky = 0;
    kit::pointer_position(&kx, &ky);
    kit::host_mouse_moved_to(kx + 5, ky + 3);
    pointer_poll(x, y, event, false);
    EXPECT_EQ(event, EVENT_MOVED);
    EXPECT_EQ(x, 105);
    EXPECT_EQ(y, 103);  // the mouse down, the screen's y down
    display_ops.move_pointer(300, 20);
    pointer_poll(x, y, event, false);
    EXPECT_EQ(event, EVENT_NONE);
    EXPECT_EQ(x, 105);
    kit::host_mouse_click(kit::MOUSE_PICK);
    pointer_poll(x, y, event, false);
    EXPECT_EQ(event, EVENT_PICK);
    pointer_poll(x, y, event, false);
    EXPECT_EQ(event, EVENT_NONE);
}

class Tablet : public Pointer {
  protected:
    TestTablet tablet;
    void SetUp() override {
        Pointer::SetUp();
        if (tablet.device().empty()) GTEST_SKIP() << "no pty can be made here";
        uart::set_device(1, tablet.device());
        config_state.device.pointer_kind = POINTER_TABLET_COM1;
    }
    // A poll from the caller's position (x, y); the event.
    int16_t poll(int16_t& x, int16_t& y) {
        int16_t event = 7;
        tablet_poll(x, y, event, false);
        return event;
    }
};

TEST_F(Tablet, TheCursorFollowsTheTablet) {
    tablet.place(400, 400);
    tablet_open(1);
    pointer_set_divisors(10, 10);
    EXPECT_EQ(tablet.opened(), 1);
    int16_t x = 0, y = 0;
    poll(x, y);  // takes the tablet's position
    x = y = 100;
    tablet.place(440, 480);
    EXPECT_EQ(poll(x, y), EVENT_MOVED);
    EXPECT_EQ(x, 104);
    EXPECT_EQ(y, 92);                   // the tablet's y grows upwards, the screen's downwards
    EXPECT_EQ(poll(x, y), EVENT_NONE);  // no motion
    platform::set_variant(platform::Variant::virdaadi);
    tablet.place(440, 400);
    EXPECT_EQ(poll(x, y), EVENT_MOVED);
    EXPECT_EQ(y, 84);  // virdaadi's y grows upwards too
}

TEST_F(Tablet, AHeldButtonReportsOncePerPress) {
    tablet_open(1);
    int16_t x = 0, y = 0;
    const struct {
        int buttons;
        int16_t event;
    } steps[] = {
        {1, EVENT_PICK}, {1, EVENT_NONE},   {1, EVENT_NONE}, {0, EVENT_NONE},  // release
        {1, EVENT_PICK}, {2, EVENT_SECOND}, {2, EVENT_NONE}, {0, EVENT_NONE},
    };
    for (const auto& s : steps) {
        tablet.hold(s.buttons);
        EXPECT_EQ(poll(x, y), s.event) << "buttons " << s.buttons;
    }
}

TEST_F(Tablet, ADamagedOrMissingReportChangesNothing) {
    tablet_open(1);
    int16_t x = 0, y = 0;
    poll(x, y);
    x = y = 50;
    tablet.place(400, 0);
    for (int damaged : {0, 3}) {
        SCOPED_TRACE(damaged);
        tablet.damage_next(damaged);
        EXPECT_EQ(poll(x, y), EVENT_NONE);
        EXPECT_EQ(x, 50);
    }
    tablet.set_silent(true);
    EXPECT_EQ(poll(x, y), EVENT_NONE);
    EXPECT_EQ(x, 50);
    tablet.set_silent(false);
    EXPECT_EQ(poll(x, y), EVENT_MOVED);  // the next whole report counts
    EXPECT_EQ(x, 90);
}

TEST_F(Tablet, OnlyATabletThatDoesNotAnswerEndsTheProgram) {
    for (int answer : {0x05, -1, 0xFF}) {
        SCOPED_TRACE(answer);
        uart::set_device(1, tablet.device());
        tablet.set_answer(answer);
        EXPECT_NE(fatal_output([] {
                      tablet_open(1);
                  }).find("Error initializing tablet.  Check connections."),
                  std::string::npos);
        host.keys.clear();
    }
    uart::set_device(1, tablet.device());
    tablet.set_answer(0x8F);  // any byte whose low three bits are set
    tablet_open(1);
}

// The file manager's wait: a key, or a pointer event turned into one.
TEST_F(Pointer, TheFileManagersWaitTurnsEventsIntoKeys) {
    struct Case {
        adi_digitizer::Report report;
        bool file_level;
        uint16_t key;  // 0: the scripted key comes through instead
    };
    const Case cases[] = {
        {{2, 0, 0, 0}, false, KEY_DOWN},  // down the tablet: y grows on the screen
        {{2, 0, 200, 0}, true, KEY_UP},     {{2, 0, 150, 0}, true, 0},  // less than one step
        {{3, 0, 100, 0}, false, KEY_ENTER}, {{3, 0, 100, 0}, true, KEY_SMALL_V},
        {{4, 0, 0, 0}, false, 0},  // the second button does nothing there
        {{4, 0, 0, 0}, true, KEY_ENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.report.status << " " << c.report.cx
                                        << (c.file_level ? " file level" : ""));
        reset_pointer_state();
        // The wait's first poll finds the device at 100 units up.
        use_digitizer({{2, 0, 100, 0}, c.report});
        keys({key_of('q')});
        uint16_t key = 0;
        wait_key_or_pointer(key, c.file_level);
        EXPECT_EQ(key, c.key ? c.key : key_of('q'));
        EXPECT_EQ(pointer_state.divisor_x, 10);
        host.keys.clear();
        bios::flush_keyboard();
    }
}

TEST_F(Pointer, TheWaitTakesOneKeyAndDropsTheTypeAhead) {
    bios::push_key(key_of('a'));
    bios::push_key(key_of('a'));
    bios::push_key(key_of('a'));
    uint16_t key = 0;
    wait_key_or_pointer(key, true);
    EXPECT_EQ(key, key_of('a'));
    EXPECT_FALSE(bios::key_waiting());
}

TEST_F(Pointer, TheMouseIsRecentredForEachWait) {
    display_ops.start_mouse(0);
    // The host moves the mouse 8 units down during the first wait, 4 up during the second:
    // from the centre, that is Up.
    for (int dy : {8, -4}) {
        struct Mover : platform::Host {
            int dy = 0, calls = 0;
            void idle() override {
                if (++calls > 1) throw ScriptUsedUp{};
                kit::host_mouse_moved_by(0, dy);
            }
            void pump() override {}
            void screen_changed() override {}
            void sound(int, int) override {}
            void shutdown(int) override {}
        } mover;
        mover.dy = dy;
        platform::set_host(&mover);
        uint16_t key = 0;
        wait_key_or_pointer(key, true);
        platform::set_host(&host);
        EXPECT_EQ(key, dy > 0 ? KEY_DOWN : KEY_UP);
    }
}

}  // namespace
}  // namespace virda::test

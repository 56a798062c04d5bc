// The display facts and colours worked out when the drawing screen comes up.
#include <gtest/gtest.h>

#include "display/display_state.h"
#include "display/drawing_screen.h"
#include "display/kit/kit_ops.h"
#include "platform/kit.h"
#include "support/framebuffer.h"

namespace virda {
namespace {

// Both resets are needed on either side of a test: the display facts and the dark-on-light setting
// live in the global display_state, apart from the kit's own state.
class KitDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::reset();
        reset_display_state();
    }
    void TearDown() override {
        kit::reset();
        reset_display_state();
    }
};

TEST_F(KitDisplay, MenuBarHeightChangesAt350Lines) {
    // The argument is the bottom coordinate, one less than the number of lines, so a 350-line mode
    // passes 349 and still gets the small bar.
    EXPECT_EQ(menu_bar_height_for(199), 10);
    EXPECT_EQ(menu_bar_height_for(349), 10);
    EXPECT_EQ(menu_bar_height_for(350), 18);
    EXPECT_EQ(menu_bar_height_for(479), 18);
}

TEST_F(KitDisplay, FactsComeFromTheModeOfTheDisplay) {
    struct Case {
        int display_id;
        bool monochrome;
        double pixel_aspect;  // x / y resolution + 0.135135
        double screen_aspect;
    };
    // The screen aspect is the width over the lines left below the menu bar, divided by the pixel
    // aspect. For display 4 the pixel aspect is about 1.0 and 480 - 18 = 462 lines are left, which
    // gives 640 / 462, about 1.385.
    const Case cases[] = {
        {4, false, 32.0 / 37 + 0.135135, 640.0 / (480 - 18) / (32.0 / 37 + 0.135135)},
        {1, true, 2.265 + 0.135135, 640.0 / (200 - 10) / (2.265 + 0.135135)},
        // 350 lines: the bottom coordinate is 349, so the small menu bar.
        {3, false, 1.236 + 0.135135, 640.0 / (350 - 10) / (1.236 + 0.135135)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(kit::init_graphics(-c.display_id), 0);
        kit::Rect whole;
        kit::screen_rect(&whole);
        set_display_facts(whole.right, whole.bottom, menu_bar_height_for(whole.bottom));
        EXPECT_EQ(display_state.monochrome, c.monochrome) << c.display_id;
        EXPECT_NEAR(display_state.pixel_aspect, c.pixel_aspect, 1e-12) << c.display_id;
        EXPECT_NEAR(display_state.screen_aspect, c.screen_aspect, 1e-12) << c.display_id;
    }
}

TEST_F(KitDisplay, TheDrawingScreenIsFramedBelowTheMenuBar) {
    struct Case {
        bool dark_on_light;
        int background, frame;
    };
    for (const Case& c : {Case{false, 0, 7}, Case{true, 7, 15}}) {
        reset_display_state();
        display_state.dark_on_light = c.dark_on_light;
        ASSERT_EQ(kit::init_graphics(-4), 0);
        Rect area;
        int16_t mbh = 0;
        open_drawing_screen(Port{}, &area, &mbh);
        const kit::Port& port = *kit_port(Port{});
        EXPECT_EQ(mbh, 18);
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 0);
        EXPECT_EQ(area.right, 637);
        EXPECT_EQ(area.bottom, 459);
        EXPECT_EQ(kit::current_port(), &port);
        EXPECT_EQ(port.origin_x, 1);
        EXPECT_EQ(port.origin_y, 19);
        EXPECT_EQ(port.back_colour, c.background);
        EXPECT_EQ(drawing_background_colour(), c.background);
        const auto at = test::screen_pixel;
        EXPECT_EQ(at(320, 18), c.frame);
        EXPECT_EQ(at(0, 300), c.frame);
        EXPECT_EQ(at(639, 479), c.frame);
        EXPECT_EQ(at(320, 17), 0);  // the menu bar is the caller's
        EXPECT_EQ(at(320, 19), 0);  // inside the frame: not painted yet
    }
}

// Black replaces the 15 that a colour screen gets with the same setting; with light vectors on
// dark, a monochrome screen has the same 7 as a colour one.
TEST_F(KitDisplay, TheFrameIsBlackOnALightMonochromeScreen) {
    display_state.dark_on_light = true;
    display_state.monochrome = true;
    EXPECT_EQ(drawing_frame_colour(), 0);
    display_state.dark_on_light = false;
    EXPECT_EQ(drawing_frame_colour(), 7);
}

TEST_F(KitDisplay, TheEntityPenIsTheKitsPenColour) {
    kit::Port port;
    kit::init_port(&port);
    // The kit's pen belongs to the current port, so this port has to be current before entity_pen
    // is called.
    kit::set_port(&port);
    kit_display_ops().entity_pen(12);
    EXPECT_EQ(port.pen_colour, 12);
}

}  // namespace
}  // namespace virda

/*
 * Checks the arithmetic that fits the program's screen into a desktop window: the shape a mode is
 * shown at, the size of the window for a given desktop, and where the picture lies inside a
 * window. No window is opened.
 */
#include "host/sdl/window_shape.h"

#include <gtest/gtest.h>

using namespace virda::host;

namespace {

// Modes with tall pixels keep their width and are stretched to 4:3, so 720x348 is shown 720 * 3 /
// 4 = 540 high.
TEST(WindowShape, EachModeAtItsOwnScreenShape) {
    const struct {
        int w, h, shown_w, shown_h;
    } cases[] = {
        {1920, 1080, 1920, 1080},  // 16:9
        {1280, 1024, 1280, 1024},  // 5:4
        {640, 480, 640, 480},     {800, 600, 800, 600}, {1024, 768, 1024, 768},
        {640, 350, 640, 480},     {640, 200, 640, 480}, {720, 348, 720, 540},  // tall pixels
        {640, 400, 640, 480},                                                  // the text screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Extent e = shown_extent(c.w, c.h);
        EXPECT_EQ(e.w, c.shown_w);
        EXPECT_EQ(e.h, c.shown_h);
    }
}

// Nine tenths of 1920x1080 is 1728x972, which holds 640x480 twice. On a 1280x1024 desktop the
// height limit is 921, and 921 * 1280 / 1024 = 1151.25 is cut to 1151.
TEST(WindowShape, TheWindowFitsNineTenthsOfTheDesktop) {
    const struct {
        Extent shown, desktop, want;
    } cases[] = {
        {{640, 480}, {1920, 1080}, {1280, 960}},    // the largest whole multiple
        {{640, 480}, {1600, 1000}, {640, 480}},     // 2x is 960 high, more than 900
        {{1920, 1080}, {1600, 1000}, {1440, 810}},  // scaled down at its shape
        {{1280, 1024}, {1280, 1024}, {1151, 921}},  // 921 rows high limit it
        {{1920, 1080}, {2560, 1440}, {1920, 1080}},
        {{640, 480}, {0, 0}, {640, 480}},  // desktop unknown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown.w << "x" << c.shown.h << " on " << c.desktop.w);
        const Extent e = window_extent(c.shown, c.desktop);
        EXPECT_EQ(e.w, c.want.w);
        EXPECT_EQ(e.h, c.want.h);
    }
}

// Spare room is halved between the two sides: (1400 - 1280) / 2 = 60. A 16:9 screen in 1440x1080
// is 810 high, which leaves 270 and so 135 above. The whole flag needs a whole scale in both
// directions: 640x350 in 1280x960 is doubled across but not down, so it is false.
TEST(WindowShape, TheScreenKeepsItsShapeInAnyWindowAndIsSharpOnlyAtWholeScales) {
    const struct {
        int w, h;
        Extent out;
        Placement want;
    } cases[] = {
        {640, 480, {1280, 960}, {0, 0, 1280, 960, true}},
        {640, 480, {1400, 960}, {60, 0, 1280, 960, true}},    // bars left and right
        {640, 480, {1280, 1200}, {0, 120, 1280, 960, true}},  // bars above and below
        {640, 480, {1000, 750}, {0, 0, 1000, 750, false}},
        {1920, 1080, {1440, 810}, {0, 0, 1440, 810, false}},
        {1920, 1080, {1440, 1080}, {0, 135, 1440, 810, false}},  // never squeezed to 4:3
        {640, 350, {1280, 960}, {0, 0, 1280, 960, false}},       // tall pixels: 960 / 350 rows
        {640, 200, {640, 480}, {0, 0, 640, 480, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " in " << c.out.w << "x" << c.out.h);
        const Placement p = place_screen(c.w, c.h, shown_extent(c.w, c.h), c.out);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.w, c.want.w);
        EXPECT_EQ(p.h, c.want.h);
        EXPECT_EQ(p.whole, c.want.whole);
    }
}

}  // namespace

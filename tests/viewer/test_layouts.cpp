// The viewport rectangles of the layouts on the 640x480 screen: virda's over the drawing
// area (0, 0, 637, 459), y downwards; virdaadi's over the whole 639 x 479 screen, y upwards,
// clip_top holding a cell's lower edge.
#include <gtest/gtest.h>

#include "geometry/viewport.h"
#include "platform/program.h"
#include "viewer/layouts.h"
#include "viewer/test_screen_fixture.h"
#include "viewer/viewer_state.h"

namespace virda::test {
namespace {

class Layouts : public ScreenMachine {};

struct Rect4 {
    int32_t l, t, r, b;
    bool operator==(const Rect4&) const = default;
};

Rect4 rect_of(int i) {
    const Viewport& v = viewports[i];
    return {v.clip_left, v.clip_top, v.clip_right, v.clip_bottom};
}

TEST_F(Layouts, ViewportRectanglesOfBothPrograms) {
    struct Case {
        platform::Variant variant;
        int layout;
        int count;
        Rect4 rects[4];
    };
    using V = platform::Variant;
    const Case cases[] = {
        // One viewport: the whole area, no margins.
        {V::virda, 1, 1, {{0, 0, 637, 459}}},
        // Four quarters, 2 pixels inside each.
        {V::virda,
         2,
         4,
         {{2, 2, 316, 227}, {320, 2, 634, 227}, {2, 231, 316, 456}, {320, 231, 634, 456}}},
        // Left and right halves; the cells without a viewport give empty rectangles.
        {V::virda, 3, 2, {{2, 2, 316, 456}, {320, 2, 634, 456}, {2, 2, -2, -2}, {2, 2, -2, -2}}},
        {V::virda, 6, 3, {{2, 2, 634, 227}, {2, 231, 316, 456}, {320, 231, 634, 456}}},
        {V::virdaadi, 1, 1, {{0, 0, 639, 479}}},
        // Cell row 0 is the upper one: its lower edge (clip_top) is above the middle.
        {V::virdaadi,
         2,
         4,
         {{2, 242, 317, 477}, {321, 242, 636, 477}, {2, 3, 317, 238}, {321, 3, 636, 238}}},
        {V::virdaadi, 4, 2, {{2, 242, 636, 477}, {2, 3, 636, 238}}},
        {V::virdaadi, 7, 3, {{2, 242, 317, 477}, {321, 3, 636, 477}, {2, 3, 317, 238}}},
    };
    enter(DISPLAY_640X480);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "layout " << c.layout << (c.variant == V::virda ? " virda" : " virdaadi"));
        platform::set_variant(c.variant);
        // virdaadi's cells span the driver's graphics area, here the whole screen.
        viewer_screen.adi = c.variant == V::virdaadi;
        viewer_screen.adi_width = 639;
        viewer_screen.adi_height = 479;
        viewport_count = layout_viewport_count(c.layout);
        EXPECT_EQ(viewport_count, c.count);
        apply_layout(LAYOUTS[c.layout - 1]);
        for (int i = 0; i < c.count || (c.layout == 3 && i < 4); ++i)
            EXPECT_EQ(rect_of(i), c.rects[i]) << "viewport " << i;
    }
}

}  // namespace
}  // namespace virda::test

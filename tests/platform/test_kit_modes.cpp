// A mode chosen without its screen, for runs that draw nothing: the mode's facts as
// init_graphics gives them, no framebuffer, and drawing on it harmless.
#include <vector>

#include "test_kit_support.h"

namespace virda::kit_test {
namespace {

using KitModes = KitTest;

TEST_F(KitModes, AModeWithoutItsScreenHasTheModesFactsAndDrawsNothing) {
    for (int id : {4, 1, 2, 3, 8, 99}) {
        SCOPED_TRACE(id);
        kit::init_graphics(-id);
        const int mask = kit::colour_mask();
        int rx = 0, ry = 0;
        kit::device_resolution(&rx, &ry);

        kit::init_mode_without_screen(-id);
        EXPECT_EQ(kit::colour_mask(), mask);
        int x = 0, y = 0;
        kit::device_resolution(&x, &y);
        EXPECT_EQ(x, rx);
        EXPECT_EQ(y, ry);
        EXPECT_EQ(kit::screen().width, 0);
        EXPECT_EQ(kit::screen().height, 0);
        EXPECT_TRUE(kit::screen().pixels.empty());

        // Whatever is drawn falls outside a screen of 0 by 0 (the sanitizers watch the rest).
        kit::set_display(256);
        kit::pen_color(15);
        kit::move_to(0, 0);
        kit::line_to(300, 200);
        kit::line_to(10, 400);
        const kit::Rect r{0, 0, 100, 100};
        kit::paint_rect(&r);
        kit::invert_rect(&r);
        std::vector<uint8_t> image(size_t(kit::image_size(&r)));
        kit::save_image(&r, image.data());
        kit::restore_image(&r, image.data());
        kit::draw_string("TEXT");
        EXPECT_TRUE(kit::screen().pixels.empty());

        // A mode set afterwards has its whole screen again, cleared.
        kit::init_graphics(-id);
        const kit::Mode& mode = kit::mode_for_display(id);
        EXPECT_EQ(kit::screen().width, mode.width);
        ASSERT_EQ(kit::screen().pixels.size(), size_t(kit::screen().pitch) * mode.height);
        EXPECT_EQ(count_set(), 0);
    }
}

}  // namespace
}  // namespace virda::kit_test

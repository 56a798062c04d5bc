// The table of display operations: chosen from the variant, ports kept apart behind their
// handles, and the kit's operations reached with the display layer's types.
#include <gtest/gtest.h>

#include <cstring>

#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "display/kit/kit_ops.h"
#include "platform/kit.h"
#include "support/framebuffer.h"

namespace virda {
namespace {

// The operations table and the kit's state are global, so a test inherits what the one before it
// left. TearDown chooses virda again because a test may end on virdaadi's table; SetUp resets just
// the kit and takes the table as it finds it.
class DisplayOpsTest : public ::testing::Test {
  protected:
    void SetUp() override { kit::reset(); }
    void TearDown() override {
        select_display_ops(platform::Variant::virda);
        kit::reset();
    }
};

TEST_F(DisplayOpsTest, TheVariantChoosesTheTable) {
    select_display_ops(platform::Variant::virda);
    EXPECT_EQ(std::memcmp(&display_ops, &kit_display_ops(), sizeof display_ops), 0);
    ASSERT_EQ(display_ops.init_graphics(-1), 0);  // 640x200
    EXPECT_EQ(kit::screen().height, 200);
    display_ops.entity_pen(12);
    EXPECT_EQ(kit::current_port()->pen_colour, 12);

    // virdaadi: no display is selected at start-up and entities leave the pen alone; lines
    // go to its ADI driver, the pointer stays with the kit.
    kit::reset();
    select_display_ops(platform::Variant::virdaadi);
    // Read after the reset and before init_graphics, so equal heights show that virdaadi's entry
    // returns 0 without changing the mode.
    const int height = kit::screen().height;
    EXPECT_EQ(display_ops.init_graphics(-1), 0);
    EXPECT_EQ(kit::screen().height, height);
    display_ops.pen_color(3);
    // The pen must stay at 3: pen_color still reaches the kit's port here, while entity_pen, which
    // set 12 under virda, leaves it alone.
    display_ops.entity_pen(12);
    EXPECT_EQ(kit::current_port()->pen_colour, 3);
    EXPECT_EQ(display_ops.solid_line, adi_line);
    EXPECT_EQ(display_ops.read_mouse, kit_display_ops().read_mouse);
}

TEST_F(DisplayOpsTest, PortsKeepTheirOwnRecords) {
    const Port a{0}, b{1};
    display_ops.init_port(a);
    display_ops.set_port(a);
    display_ops.move_port_to(10, 20);
    display_ops.pen_color(4);
    display_ops.init_port(b);
    display_ops.set_port(b);
    display_ops.move_port_to(30, 40);
    EXPECT_EQ(display_ops.current_port(), b);
    EXPECT_EQ(kit::current_port(), kit_port(b));
    // Port b is current by now, so 10, 20 and 4 have to come from a's own record; one shared
    // record would give 30 and 40 for the origin.
    const PortState sa = display_ops.port_state(a);
    EXPECT_EQ(sa.origin_x, 10);
    EXPECT_EQ(sa.origin_y, 20);
    EXPECT_EQ(sa.pen_colour, 4);
    EXPECT_EQ(display_ops.port_state(b).origin_x, 30);

    // A copied state comes back whole: pen, colours, write mode, clip.
    PortState saved;
    // This saves the state of b, the current port. The pen, write mode and clip are then all
    // changed, so that the restore has something to undo.
    display_ops.get_port_state(&saved);
    display_ops.raster_op(WriteMode::exclusive_or);
    display_ops.pen_color(9);
    const Rect clip{1, 2, 3, 4};
    display_ops.clip_rect(&clip);
    EXPECT_EQ(kit::current_port()->write_mode, 2);
    display_ops.set_port_state(&saved);
    EXPECT_EQ(kit::current_port()->write_mode, 0);
    EXPECT_EQ(kit::current_port()->pen_colour, saved.pen_colour);
    EXPECT_EQ(kit::current_port()->clip.right, saved.clip.right);
}

TEST_F(DisplayOpsTest, TheKitsOwnPortCanBeMadeCurrentAgain) {
    kit::Port* own = kit::current_port();
    // The kit's own port was not set up through init_port here, yet its handle must lead set_port
    // back to the very same kit port, not to a copy.
    const Port before = display_ops.current_port();
    display_ops.init_port(Port{2});
    display_ops.set_port(Port{2});
    display_ops.set_port(before);
    EXPECT_EQ(kit::current_port(), own);
}

TEST_F(DisplayOpsTest, ExclusiveOrTwiceLeavesTheScreen) {
    ASSERT_EQ(kit::init_graphics(-4), 0);
    kit::set_display(0x100);
    display_ops.init_port(Port{0});
    display_ops.set_port(Port{0});
    display_ops.pen_color(5);
    // The line drawn later follows y = x / 2, so it enters this rectangle near (20, 10) and leaves
    // near (60, 30), crossing blank and painted pixels. A blank 0 becomes 7 and then 0 again; a
    // painted 5 becomes 5 ^ 7 = 2 and then 2 ^ 7 = 5.
    Rect r;
    display_ops.set_rect(&r, 10, 10, 60, 40);
    display_ops.paint_rect(&r);
    const auto before = kit::screen().pixels;
    display_ops.raster_op(WriteMode::exclusive_or);
    display_ops.pen_color(7);
    for (int i = 0; i < 2; ++i) {
        display_ops.move_to(0, 0);
        display_ops.line_to(100, 50);
        // Without this check a line that drew nothing would pass too.
        if (i == 0) {
            EXPECT_NE(kit::screen().pixels, before);
        }
    }
    EXPECT_EQ(kit::screen().pixels, before);
}

TEST_F(DisplayOpsTest, RectanglesAndPointsCrossTheTableIntact) {
    Rect a, b, out{0, 0, 0, 0};
    display_ops.set_rect(&a, 0, 0, 10, 10);
    display_ops.set_rect(&b, 5, 6, 20, 20);
    EXPECT_NE(display_ops.rects_overlap(&a, &b, &out), 0);
    // The overlap takes the larger left and top, 5 and 6, and the smaller right and bottom, 10 and
    // 10.
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.top, 6);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 10);
    struct Case {
        int16_t x, y;
        bool inside;
    };
    // The right and bottom edges belong to the rectangle: (10, 10) is inside, x = 11 is one past.
    for (const Case& c :
         {Case{0, 0, true}, Case{10, 10, true}, Case{11, 5, false}, Case{5, -1, false}}) {
        Point p;
        display_ops.set_point(&p, c.x, c.y);
        EXPECT_EQ(display_ops.point_in_rect(&p, &a) != 0, c.inside) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace virda

// Zoom window, pan, the zoom-out button and the saved view, on the current viewport's
// mapping, in both programs' y forms.
#include <cmath>

#include "config/device_config.h"
#include "dwg/drawing.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/program.h"
#include "shell/shell_fixture.h"
#include "viewer/zoom.h"

namespace virda::test {
namespace {

using platform::Variant;

class Zoom : public ShellMachine {
  protected:
    void SetUp() override {
        ShellMachine::SetUp();
        reset_viewports();
    }
    // A viewport (left, top, right, bottom) at the given full view.
    static Viewport& set_up(int32_t l, int32_t t, int32_t r, int32_t b, double scale, int32_t ox,
                            int32_t oy) {
        Viewport& vp = viewports[0];
        vp.clip_left = l, vp.clip_top = t, vp.clip_right = r, vp.clip_bottom = b;
        vp.scale_x = vp.full_scale_x = scale;
        vp.scale_y = vp.full_scale_y = scale;
        vp.offset_x = vp.full_offset_x = ox;
        vp.offset_y = vp.full_offset_y = oy;
        return vp;
    }
    // The mapping of each program.
    static double sx(const Viewport& vp, double x) { return vp.scale_x * x - vp.offset_x; }
    static double sy(const Viewport& vp, double y) {
        return platform::variant() == Variant::virdaadi ? vp.scale_y * y - vp.offset_y
                                                        : vp.offset_y - vp.scale_y * y;
    }
    static double wx(const Viewport& vp, double x) { return (x + vp.offset_x) / vp.scale_x; }
    static double wy(const Viewport& vp, double y) {
        return platform::variant() == Variant::virdaadi ? (y + vp.offset_y) / vp.scale_y
                                                        : (vp.offset_y - y) / vp.scale_y;
    }
};

TEST_F(Zoom, WindowPutsTheBoxCornerOnTheViewportCornerAndKeepsItVisible) {
    struct Case {
        const char* what;
        Variant variant;
        Box box;
        double factor;
    };
    // A square viewport 0..400 at scale 10.
    const Case cases[] = {
        {"square box fills it", Variant::virda, {100, 100, 200, 200}, 4},
        {"corners in any order", Variant::virda, {200, 200, 100, 100}, 4},
        {"twice as wide: the width fills", Variant::virda, {100, 100, 300, 200}, 2},
        {"virdaadi: lower left corner", Variant::virdaadi, {100, 100, 300, 200}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::set_variant(c.variant);
        Viewport& vp = set_up(0, 0, 400, 400, 10, -50, 300);
        const Viewport before = vp;
        const int16_t l = std::min(c.box.x0, c.box.x1), t = std::min(c.box.y0, c.box.y1);
        const int16_t r = std::max(c.box.x0, c.box.x1), b = std::max(c.box.y0, c.box.y1);
        const double corner_x = wx(before, l), corner_y = wy(before, t);
        const double far_x = wx(before, r), far_y = wy(before, b);
        ASSERT_TRUE(zoom_window(c.box));
        EXPECT_DOUBLE_EQ(vp.scale_x, 10 * c.factor);
        EXPECT_DOUBLE_EQ(vp.scale_y, 10 * c.factor);
        EXPECT_NEAR(sx(vp, corner_x), 0, 1);
        EXPECT_NEAR(sy(vp, corner_y), 0, 1);  // virdaadi: clip_top is the lower edge
        EXPECT_LE(sx(vp, far_x), 401);
        EXPECT_LE(sy(vp, far_y), 401);
    }
}

TEST_F(Zoom, RefusedWindowsChangeNothing) {
    struct Case {
        const char* what;
        Box box;
        int32_t right;  // of the viewport
        double scale;   // of the current view, full view 10
        int32_t offset_x;
        int beeps;
    };
    const Case cases[] = {
        {"no width (a vertical line)", {100, 100, 100, 200}, 400, 10, 0, 0},
        {"no height", {100, 100, 200, 100}, 400, 10, 0, 0},
        {"viewport without width", {100, 100, 200, 200}, 0, 10, 0, 0},
        {"magnification would reach the limit", {0, 0, 4, 4}, 400, 10 * 90, 0, 1},
        {"offsets beyond 32 bits", {0, 0, 40, 40}, 400, 10, 2000000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewport& vp = set_up(0, 0, c.right, 400, 10, c.offset_x, 300);
        vp.scale_x = vp.scale_y = c.scale;
        const Viewport before = vp;
        const int beeps = bios::speaker_count();
        EXPECT_FALSE(zoom_window(c.box));
        EXPECT_EQ(bios::speaker_count() - beeps, c.beeps);
        EXPECT_EQ(vp.scale_y, before.scale_y);
        EXPECT_EQ(vp.offset_x, before.offset_x);
        EXPECT_EQ(vp.offset_y, before.offset_y);
    }
}

TEST_F(Zoom, RepeatedZoomStopsAtTheLimit) {
    set_up(0, 0, 400, 400, 1, 0, 400);
    int zooms = 0;
    const int beeps = bios::speaker_count();
    while (zoom_window({0, 0, 40, 40}) && zooms < 100) ++zooms;
    EXPECT_EQ(zooms, 3);  // 10, 100, 1000 times; 10000 would pass 9000
    EXPECT_EQ(bios::speaker_count() - beeps, 1);
}

TEST_F(Zoom, PanCentresThePointInBothPrograms) {
    for (Variant variant : {Variant::virda, Variant::virdaadi}) {
        platform::set_variant(variant);
        Viewport& vp = set_up(10, 20, 410, 320, 2, -30, 250);
        pan_to(210, 170);  // the centre: nothing moves
        EXPECT_EQ(vp.offset_x, -30);
        EXPECT_EQ(vp.offset_y, 250);
        const double px = wx(vp, 60), py = wy(vp, 100);
        pan_to(60, 100);
        EXPECT_NEAR(sx(vp, px), 210, 1e-9);
        // virda: the picked point moves to the centre row; virdaadi flips the sign with the
        // axis, as its mapping does.
        if (variant == Variant::virda) {
            EXPECT_NEAR(sy(vp, py), 170, 1e-9);
        }
        EXPECT_EQ(vp.scale_x, 2);
    }
    // Pans far in one direction stop at the offset's range instead of wrapping round.
    Viewport& vp = set_up(0, 0, 400, 400, 1, INT32_MAX - 10, 0);
    pan_to(32000, 200);
    EXPECT_EQ(vp.offset_x, INT32_MAX);
}

TEST_F(Zoom, HomeRestoresTheFullViewThenHalvesAboutTheCentre) {
    for (Variant variant : {Variant::virda, Variant::virdaadi}) {
        SCOPED_TRACE(variant == Variant::virda ? "virda" : "virdaadi");
        platform::set_variant(variant);
        // Negative offsets, as for extents beginning at 0 or below.
        Viewport& vp = set_up(0, 0, 400, 300, 8, -41, -17);
        const Viewport full = vp;
        ASSERT_TRUE(zoom_window({100, 100, 140, 130}));
        zoom_out_button();
        EXPECT_EQ(vp.scale_x, full.scale_x);
        EXPECT_EQ(vp.offset_x, full.offset_x);
        EXPECT_EQ(vp.offset_y, full.offset_y);
        const double cx = wx(vp, 200), cy = wy(vp, 150);
        zoom_out_button();
        EXPECT_EQ(vp.scale_x, 4);
        EXPECT_NEAR(sx(vp, cx), 200, 1);
        EXPECT_NEAR(sy(vp, cy), 150, 1);
        zoom_out_button();
        EXPECT_EQ(vp.scale_x, 2);
        EXPECT_NEAR(sx(vp, cx), 200, 1.5);
        EXPECT_NEAR(sy(vp, cy), 150, 1.5);
    }
    // After a pan alone the button halves about the panned centre.
    Viewport& vp = set_up(0, 0, 400, 300, 8, 0, 300);
    pan_to(300, 150);
    zoom_out_button();
    EXPECT_EQ(vp.scale_x, 4);

    // Any zoom window, out as well as in, makes the button go back to the full view.
    struct Case {
        const char* what;
        int halvings;
        Box box;
        double zoomed;
    };
    const Case cases[] = {
        {"a window wider than the viewport (a saved view)", 0, {-200, -150, 600, 450}, 4},
        {"a window after two halvings", 2, {0, 0, 200, 150}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewport& v = set_up(0, 0, 400, 300, 8, 0, 300);
        v.zoomed_out = 0;
        for (int i = 0; i < c.halvings; ++i) zoom_out_button();
        ASSERT_TRUE(zoom_window(c.box));
        EXPECT_EQ(v.scale_x, c.zoomed);
        zoom_out_button();
        EXPECT_EQ(v.scale_x, 8);
        EXPECT_EQ(v.offset_x, 0);
        EXPECT_EQ(v.offset_y, 300);
    }
}

TEST_F(Zoom, SavedViewOnlyWhenAskedFor) {
    Viewport& vp = set_up(0, 0, 400, 300, 10, 0, 300);
    vp.content = CONTENT_DRAWING;
    drawing.view_centre_x = 10;
    drawing.view_centre_y = 15;
    drawing.view_height = 10;
    zoom_to_saved_view();
    EXPECT_EQ(vp.scale_y, 10);  // the configuration does not ask for it

    config_state.device.start_with_last_view = 1;
    vp.content = CONTENT_SLIDE;
    zoom_to_saved_view();
    EXPECT_EQ(vp.scale_y, 10);

    vp.content = CONTENT_DRAWING;
    zoom_to_saved_view();
    // The saved view 10 high (100 pixels) of a 300-pixel viewport: about 3 times closer,
    // its centre in the middle of the viewport's height.
    EXPECT_NEAR(vp.scale_y, 10 * 300.0 / 102, 0.01);
    EXPECT_NEAR(sy(vp, 15), 150, 2);

    // A viewport without height: no division by zero, a square box.
    Viewport& flat = set_up(0, 100, 400, 100, 10, 0, 300);
    flat.content = CONTENT_DRAWING;
    zoom_to_saved_view();
    EXPECT_TRUE(std::isfinite(flat.scale_y));
}

}  // namespace
}  // namespace virda::test

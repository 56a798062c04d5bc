/*
 * Checks the scale and offset that make a drawing fill the viewport, first from flat bounds given
 * directly and then from the corners of a 3D box seen along a direction. fit_to_extents writes its
 * results into the viewport, and to_screen later reads them, so the direction test measures the
 * fit by sending the box corners through that same mapping. The program variant is shared state
 * that decides which way y runs, so it is set before fitting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/fit.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/program.h"

namespace virda {
namespace {

class Fit : public ::testing::Test {
  protected:
    // Gives a 640 by 480 clip rectangle, on which the expected figures of the tests rest: the
    // usable size is the edge difference less 2, so 637 by 477.
    void SetUp() override {
        reset_viewports();
        reset_viewing();
        platform::set_variant(platform::Variant::virda);
        Viewport& vp = viewport_now();
        vp.clip_left = 0, vp.clip_top = 0, vp.clip_right = 639, vp.clip_bottom = 479;
    }
    // The variant is global, so a test that ended in the adi variant would otherwise change the y
    // direction for whatever runs next in the process.
    void TearDown() override { platform::set_variant(platform::Variant::virda); }
    // x, y and z are local copies which to_screen rewrites in place, so the caller's corner values
    // stay untouched.
    static void screen_of(double x, double y, double z, double* sx, double* sy) {
        to_screen(x, y, z, false);
        *sx = x;
        *sy = y;
    }
};

TEST_F(Fit, WideTallAndEmptyDrawings) {
    struct Case {
        const char* name;
        platform::Variant variant;
        double aspect;
        // The values stand in the order x min, x max, y min, y max.
        ViewBounds b;
        double scale_x, scale_y;
        int32_t offset_x, offset_y;
    };
    using V = platform::Variant;
    // The smaller of the two possible scales wins, and xmin is meant to land at pixel 1. For
    // "tall, offset" the scale is 477 / 100 = 4.77, offset_x is 50 * 4.77 - 1 = 237.5, cut to 237,
    // and offset_y is 479 - 20 * 4.77 = 383.6, cut to 383. The adi variant uses ymin * scale - 1
    // instead, here -96.4, cut to -96. Aspect 2 halves scale_y in one variant and doubles it in
    // the other.
    const Case cases[] = {
        // Width limits: 637 pixels over 100 units.
        {"wide", V::virda, 1, {0, 100, 0, 10}, 6.37, 6.37, -1, 479},
        // Height limits: 477 pixels over 100 units.
        {"tall", V::virda, 1, {0, 10, 0, 100}, 4.77, 4.77, -1, 479},
        {"tall, offset", V::virda, 1, {50, 60, -20, 80}, 4.77, 4.77, 237, 383},
        {"wide, tall pixels", V::virda, 2, {0, 100, 0, 10}, 6.37, 3.185, -1, 479},
        // The bottom edge is where ymin lands; truncation toward zero of 479 - 95.4.
        {"negative extents", V::virda, 1, {-200, -100, -100, -80}, 6.37, 6.37, -1275, -158},
        {"zero size", V::virda, 1, {5, 5, 5, 5}, 1, 1, 4, 484},
        {"adi wide", V::virdaadi, 1, {0, 100, 0, 10}, 6.37, 6.37, -1, -1},
        {"adi wide, tall pixels", V::virdaadi, 2, {0, 100, 0, 10}, 6.37, 12.74, -1, -1},
        {"adi offset", V::virdaadi, 1, {50, 60, -20, 80}, 4.77, 4.77, 237, -96},
        {"adi zero size", V::virdaadi, 1, {5, 5, 5, 5}, 1, 1, 4, 4},
    };
    for (const Case& c : cases) {
        platform::set_variant(c.variant);
        Viewport& vp = viewport_now();
        fit_to_extents(vp, c.b, c.aspect);
        EXPECT_NEAR(vp.scale_x, c.scale_x, 1e-12) << c.name;
        EXPECT_NEAR(vp.scale_y, c.scale_y, 1e-12) << c.name;
        EXPECT_EQ(vp.offset_x, c.offset_x) << c.name;
        EXPECT_EQ(vp.offset_y, c.offset_y) << c.name;
        // The full_ fields must be exact copies of the fitted values, hence the comparison without
        // a tolerance.
        EXPECT_EQ(vp.full_scale_x, vp.scale_x) << c.name;
        EXPECT_EQ(vp.full_scale_y, vp.scale_y) << c.name;
        EXPECT_EQ(vp.full_offset_x, vp.offset_x) << c.name;
        EXPECT_EQ(vp.full_offset_y, vp.offset_y) << c.name;
    }
}

TEST_F(Fit, DegenerateViewportAndAspectKeepAUsableScale) {
    struct Case {
        const char* name;
        int32_t rect[4];
        double aspect;
    };
    // Taking 2 from the edge difference leaves -1 for a width from 10 to 11 and -2 for a height of
    // one pixel, and an aspect of 0 cannot serve as a divisor. The scale still has to come out
    // positive and finite.
    const Case cases[] = {
        {"two pixels wide", {10, 10, 11, 200}, 1},
        {"one pixel high", {10, 10, 300, 10}, 1},
        {"no aspect figures", {0, 0, 639, 479}, 0},
    };
    for (const Case& c : cases) {
        Viewport& vp = viewport_now();
        vp.clip_left = c.rect[0], vp.clip_top = c.rect[1];
        vp.clip_right = c.rect[2], vp.clip_bottom = c.rect[3];
        fit_to_extents(vp, ViewBounds{0, 100, 0, 50}, c.aspect);
        EXPECT_GT(vp.scale_x, 0) << c.name;
        EXPECT_GT(vp.scale_y, 0) << c.name;
        EXPECT_TRUE(std::isfinite(vp.scale_x) && std::isfinite(vp.scale_y)) << c.name;
    }
}

TEST_F(Fit, SetViewDirectionFitsTheExtentsCorners) {
    struct Case {
        const char* name;
        Vector3 direction, ext_min, ext_max;
        uint8_t has_view_direction;
    };
    const Case cases[] = {
        {"plan", {0, 0, 1}, {10, 20, 0}, {110, 70, 0}, 0},
        {"negative extents", {0, 0, 1}, {-300, -200, 0}, {-100, -150, 0}, 0},
        {"iso", {1, 1, 1}, {0, 0, 0}, {10, 10, 10}, 1},
        {"unnormalised front", {0, -4, 0}, {0, 0, 0}, {10, 3, 5}, 1},
        // No 3D view from straight below: fitted as the points are drawn, not mirrored.
        {"from below", {0, 0, -2}, {10, 0, 0}, {20, 5, 0}, 0},
    };
    for (const Case& c : cases) {
        // The direction need not have unit length: (0,-4,0) goes in and the viewport must hold a
        // vector of length 1.
        set_view_direction(c.direction.x, c.direction.y, c.direction.z, c.ext_min, c.ext_max, 1);
        const Viewport& vp = viewport_now();
        EXPECT_EQ(vp.has_view_direction, c.has_view_direction) << c.name;
        EXPECT_EQ(viewing.view_3d, c.has_view_direction) << c.name;
        EXPECT_NEAR(vector_length(vp.view_direction), 1, 1e-12) << c.name;
        double lo_x = 1e9, hi_x = -1e9, lo_y = 1e9, hi_y = -1e9;
        // Bit 0 of the counter picks x, bit 1 y and bit 2 z, so corner 5 is (max x, min y, max z).
        // All eight are needed because in a tilted view a different corner may be the outermost
        // one.
        for (int corner = 0; corner < 8; corner++) {
            double x, y;
            screen_of(corner & 1 ? c.ext_max.x : c.ext_min.x,
                      corner & 2 ? c.ext_max.y : c.ext_min.y,
                      corner & 4 ? c.ext_max.z : c.ext_min.z, &x, &y);
            lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x);
            lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
        }
        // Left edge one pixel in, bottom on the edge; the picture fills one dimension.
        EXPECT_NEAR(lo_x, 1, 1.0) << c.name;
        // Screen y grows downwards in this variant, so the largest y is the bottom of the picture.
        // The tolerance of one pixel covers the truncation of the offsets to whole numbers.
        EXPECT_NEAR(hi_y, 479, 1.0) << c.name;
        EXPECT_LE(hi_x, 639 + 1e-9) << c.name;
        EXPECT_GE(lo_y, 0) << c.name;
        // A fit limited by width ends about 637 pixels right of its left edge; one limited by
        // height starts about 477 pixels above the bottom edge, near y = 2.
        EXPECT_TRUE(hi_x > 636 || lo_y < 3) << c.name;
    }
}

TEST_F(Fit, ZeroDirectionIsThePlanView) {
    set_view_direction(0, 0, 0, Vector3{0, 0, 0}, Vector3{100, 100, 0}, 1);
    const Viewport& vp = viewport_now();
    EXPECT_EQ(vp.view_direction.z, 1.0);
    EXPECT_EQ(vp.has_view_direction, 0);
    // Extents of 100 by 100 are limited by the height: 477 / 100.
    EXPECT_NEAR(vp.scale_y, 4.77, 1e-12);
}

}  // namespace
}  // namespace virda

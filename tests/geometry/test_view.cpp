/*
 * Follows a point from the drawing to the screen: a view direction becomes a view matrix, the
 * matrix projects the point, and the viewport's scale and offset place it in the window. The
 * direction lives in the current viewport and the derived frame in the shared viewing state, so
 * set_up_view must run after a direction changes and before points are mapped. Bad directions are
 * reported on standard output, which the tests capture. The number of linetype repetitions along a
 * line and the conversion of pixels to 32 bits are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/program.h"

namespace virda {
namespace {

class View : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_viewports();
        reset_viewing();
        set_linetype_query(nullptr);
        platform::set_variant(platform::Variant::virda);
    }
    // The query and the variant are global. Taking the query out again keeps later tests from
    // calling a function whose figures belong to one test.
    void TearDown() override {
        set_linetype_query(nullptr);
        platform::set_variant(platform::Variant::virda);
    }
    // Sets the current viewport's direction and sets up the view; returns what was printed.
    static std::string look(Vector3 d, uint8_t has_direction = 1) {
        viewport_now().view_direction = d;
        // The flag is stored apart from the vector, so a zero vector can still be marked as a
        // direction, as ZeroDirectionUsesTheWindowMappingAlone does.
        viewport_now().has_view_direction = has_direction;
        ::testing::internal::CaptureStdout();
        set_up_view();
        return ::testing::internal::GetCapturedStdout();
    }
    // Gives the projection alone, in view plane units, with no window scale or offset applied.
    static void project(double x, double y, double z, double* px, double* py) {
        project_point(x, y, z);
        *px = x;
        *py = y;
    }
};

TEST_F(View, PlanViewMapsThroughTheWindowInBothPrograms) {
    Viewport& vp = viewport_now();
    vp.scale_x = 2, vp.scale_y = 3, vp.offset_x = 10, vp.offset_y = 400;
    EXPECT_EQ(look({0, 0, 1}), "");
    EXPECT_EQ(viewing.view_3d, 1);
    EXPECT_EQ(viewing.view_up.y, 1.0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_EQ(viewing.view_matrix[i][j], i == j ? 1.0 : 0.0);

    struct Case {
        platform::Variant variant;
        double x, y, z, sx, sy;
    };
    // x is 5 * 2 - 10 = 0 in both variants. For y the offset is the minuend in one and the
    // subtrahend in the other: 400 - 7 * 3 = 379 against 7 * 3 - 400 = -379.
    const Case cases[] = {
        {platform::Variant::virda, 5, 7, 9, 0, 379},  // y flipped: 400 - 21
        {platform::Variant::virda, -1.5, 0, 0, -13, 400},
        {platform::Variant::virdaadi, 5, 7, 9, -0, -379},  // y upwards: 21 - 400
        {platform::Variant::virdaadi, 100, 200, 0, 190, 200},
    };
    for (const Case& c : cases) {
        platform::set_variant(c.variant);
        double x = c.x, y = c.y, z = c.z;
        to_screen(x, y, z, true);
        EXPECT_DOUBLE_EQ(x, c.sx);
        EXPECT_DOUBLE_EQ(y, c.sy);
        EXPECT_EQ(z, c.z);
    }
}

TEST_F(View, ZeroDirectionUsesTheWindowMappingAlone) {
    viewport_now().scale_x = viewport_now().scale_y = 1;
    EXPECT_EQ(look({0, 0, 0}), "");
    EXPECT_EQ(viewing.view_3d, 0);
    // Even a matrix left over from a 3D view does not touch the points.
    viewing.view_matrix[0][0] = 5;
    // The offsets are 0, so only the flip of y shows in the result.
    double x = 3, y = 4, z = 0;
    to_screen(x, y, z, false);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -4);
}

TEST_F(View, DirectionsProjectKnownPoints) {
    const double r2 = 1 / std::sqrt(2.0), r6 = 1 / std::sqrt(6.0);
    struct Case {
        const char* name;
        Vector3 direction, view_up, point;
        double px, py;
    };
    // For (1,-1,1) the horizontal axis is up x direction = (1,1,0) / sqrt(2), and the vertical
    // axis is direction x horizontal = (-1,1,2) / sqrt(6). The columns px and py are the dot
    // products with these two, so world x gives r2 and -r6, and world z gives 0 and 2 * r6.
    const Case cases[] = {
        {"(1,-1,1) x", {1, -1, 1}, {0, 0, 1}, {1, 0, 0}, r2, -r6},
        {"(1,-1,1) z", {1, -1, 1}, {0, 0, 1}, {0, 0, 1}, 0, 2 * r6},
        {"(1,-1,1) y", {1, -1, 1}, {0, 0, 1}, {0, 1, 0}, r2, r6},
        {"(1,1,1) x", {1, 1, 1}, {0, 0, 1}, {1, 0, 0}, -r2, -r6},
        {"(1,1,1) y", {1, 1, 1}, {0, 0, 1}, {0, 1, 0}, r2, -r6},
        {"(1,1,1) z", {1, 1, 1}, {0, 0, 1}, {0, 0, 1}, 0, 2 * r6},
        {"front (0,-1,0)", {0, -1, 0}, {0, 0, 1}, {3, 5, 7}, 3, 7},
        {"right (1,0,0)", {1, 0, 0}, {0, 0, 1}, {3, 5, 7}, 5, 7},
        // Straight along z the view-up turns to world y; from below x is mirrored.
        {"from below x", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, -1, 0},
        {"from below y", {0, 0, -1}, {0, 1, 0}, {0, 1, 0}, 0, 1},
        {"from above, not normalised", {0, 0, 5}, {0, 1, 0}, {2, 3, 4}, 2, 3},
        {"almost along z", {1e-7, 0, 1}, {0, 1, 0}, {2, 3, 0}, 2, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(look(c.direction), "") << c.name;
        EXPECT_EQ(viewing.view_up.x, c.view_up.x) << c.name;
        EXPECT_EQ(viewing.view_up.y, c.view_up.y) << c.name;
        EXPECT_EQ(viewing.view_up.z, c.view_up.z) << c.name;
        double px, py;
        project(c.point.x, c.point.y, c.point.z, &px, &py);
        EXPECT_NEAR(px, c.px, 1e-6) << c.name;
        EXPECT_NEAR(py, c.py, 1e-6) << c.name;
        // The projection runs along the view direction, at right angles to the view plane, so
        // depth must not shift a point sideways.
        EXPECT_NEAR(viewing.projection_shear[0], 0, 1e-12) << c.name;
        EXPECT_NEAR(viewing.projection_shear[1], 0, 1e-12) << c.name;
    }
}

TEST_F(View, ProjectionIsAppliedBeforeTheWindowAndKeepsZ) {
    Viewport& vp = viewport_now();
    vp.scale_x = vp.scale_y = 100, vp.offset_x = -300, vp.offset_y = 200;
    look({1, -1, 1});
    // World z projects to (0, 2 / sqrt(6)), about (0, 0.816). The window then makes it 0 + 300 and
    // 200 - 81.6; z comes back as the 1 that went in, not as a depth.
    double x = 0, y = 0, z = 1;
    to_screen(x, y, z, true);
    EXPECT_NEAR(x, 300, 1e-9);
    EXPECT_NEAR(y, 200 - 100 * 2 / std::sqrt(6.0), 1e-9);
    EXPECT_EQ(z, 1);
}

TEST_F(View, DegenerateDirectionsPrintBellMessagesAndGoOn) {
    const std::string up_message = "\aSet-view-up along view plane normal";
    const std::string normal_message = "\aInvalid view plane normal";

    // A view-up only a hair off the view axis: reported, and the frame is still a sound one.
    EXPECT_EQ(look({1e-6, 0, 2}), up_message);
    double px, py;
    project(0, 0, 1, &px, &py);
    EXPECT_TRUE(std::isfinite(px) && std::isfinite(py));
    project(1, 0, 0, &px, &py);
    // World x lies almost in the view plane here, so its projected length must stay 1 whichever
    // way the frame is turned about the axis.
    EXPECT_NEAR(std::hypot(px, py), 1, 1e-6);

    // Twice the offset is no longer reported.
    EXPECT_EQ(look({2e-6, 0, 1}), "");

    // Long enough by its component sum, too short by its length: the plan view's normal
    // stays, and the view-up (world z) now lies exactly along it. The matrix keeps the plan
    // axes instead of turning into 0/0.
    look({0, 0, 1});
    // The components add up to 1.2e-6, but the length is only about 8.5e-7. Both messages come
    // from one setup, the one about the normal first.
    EXPECT_EQ(look({6e-7, 6e-7, 0}), normal_message + up_message);
    // The plane normal points opposite to the view direction, so the plan view set just before has
    // left -1 here.
    EXPECT_EQ(viewing.view_plane_normal.z, -1.0);
    project(2, 3, 4, &px, &py);
    EXPECT_EQ(px, 2);
    EXPECT_EQ(py, 3);
    EXPECT_EQ(viewing.projection_direction.x, 6e-7);  // the projection direction is taken
}

TEST_F(View, LinetypeRepetitionCount) {
    // Static, so that the lambda can use them without a capture; only a lambda without captures
    // converts to a plain function pointer.
    static double pattern_pixels, unit_length;
    static int enabled;
    set_linetype_query([](double* pixels, double* unit) {
        *pixels = pattern_pixels;
        *unit = unit_length;
        return enabled;
    });
    viewport_now().scale_x = viewport_now().scale_y = 1;
    struct Case {
        const char* name;
        int enabled;
        double pattern_pixels, unit_length;
        Vector3 a, b, direction;
        double count;
    };
    // The count is the length of the line in x and y divided by unit_length: 10 / 2.5 = 4, and it
    // is 0 when the pattern is too small on screen, switched off or without length. In the 3D case
    // the world length of (6,8) counts; the projected length, about 11.05, would give 4.42.
    const Case cases[] = {
        {"5.0 pixels is not more than 5.0", 1, 5.0, 2.5, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, 0},
        {"5.01 pixels", 1, 5.01, 2.5, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, 4},
        {"switched off or continuous", 0, 50, 2.5, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, 0},
        {"along z only", 1, 50, 2.5, {1, 1, 0}, {1, 1, 10}, {0, 0, 1}, 0},
        {"xy length in a 3D view", 1, 50, 2.5, {0, 0, 0}, {6, 8, 5}, {1, -1, 1}, 4},
        {"zero pattern length", 1, 50, 0, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        enabled = c.enabled, pattern_pixels = c.pattern_pixels, unit_length = c.unit_length;
        look(c.direction);
        double x1 = c.a.x, y1 = c.a.y, z1 = c.a.z, x2 = c.b.x, y2 = c.b.y, z2 = c.b.z;
        EXPECT_NEAR(line_to_screen(x1, y1, z1, x2, y2, z2, true), c.count, 1e-12) << c.name;
        // Mapping the end point by itself must give the same place, so counting repetitions does
        // not disturb the coordinates.
        double ex = c.b.x, ey = c.b.y, ez = c.b.z;
        to_screen(ex, ey, ez, true);
        EXPECT_DOUBLE_EQ(x2, ex) << c.name;
        EXPECT_DOUBLE_EQ(y2, ey) << c.name;
    }
}

TEST(PixelTruncation, TowardZeroKeepingTheLow32Bits) {
    struct Case {
        double v;
        int32_t want;
    };
    // The value is truncated to a signed 64-bit integer, of which the low 32 bits are kept: 3e9
    // becomes 3000000000 - 4294967296 = -1294967296. The 64-bit indefinite value has only its top
    // bit set, so its low half is 0, and NaN ends the same way.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647.5, 2147483647},
        {4294967296.0 + 5.7, 5},  // wraps: the low 32 bits
        {3e9, static_cast<int32_t>(3000000000u)},
        {1e20, 0},  // beyond 64 bits: integer indefinite
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pixel_to_int32(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace virda

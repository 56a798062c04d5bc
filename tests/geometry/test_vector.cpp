/*
 * Checks the vector arithmetic behind extruded entities: the axes derived from a normal, the
 * conversion of points from those axes to world coordinates, and the normalising and cross product
 * they build on. Results go to an output argument, which in several calls is also an input, so the
 * functions must finish reading before they overwrite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/vector.h"

namespace virda {
namespace {

void expect_near(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-12) << what;
    EXPECT_NEAR(got.y, want.y, 1e-12) << what;
    EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

TEST(EntityAxes, AxesOfKnownNormals) {
    struct Case {
        const char* name;
        Vector3 normal, x_axis, y_axis;
    };
    const double below = 0.0156249;  // just under 1/64: still takes WORLD_Y as reference
    // Chosen so that the normal has unit length, since x and y both equal below.
    const double nz = std::sqrt(1 - 2 * below * below);
    const Case cases[] = {
        {"plan", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"from below", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {"along x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // Y x n = (nz, 0, -nx), normalised.
        {"x and y just under 1/64",
         {below, below, nz},
         {nz / std::hypot(nz, below), 0, -below / std::hypot(nz, below)},
         {}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        extrusion_matrix(c.normal, m);
        // The axes are the columns of the matrix: the first index is the row, and column 2 holds
        // the normal itself.
        expect_near({m.m[0][0], m.m[1][0], m.m[2][0]}, c.x_axis, c.name);
        // An all-zero y_axis in the table means that no value is given for it, so the check is
        // skipped.
        if (c.y_axis.x != 0 || c.y_axis.y != 0 || c.y_axis.z != 0)
            expect_near({m.m[0][1], m.m[1][1], m.m[2][1]}, c.y_axis, c.name);
        expect_near({m.m[0][2], m.m[1][2], m.m[2][2]}, c.normal, c.name);
        EXPECT_EQ(m.m[3][3], 1.0) << c.name;
        EXPECT_EQ(m.m[0][3] + m.m[1][3] + m.m[2][3] + m.m[3][0] + m.m[3][1] + m.m[3][2], 0.0)
            << c.name;
    }
}

TEST(EntityAxes, LimitIsStrictAgainstTheSinglePrecisionConstant) {
    // x exactly 1/64: WORLD_Z is the reference, so the x axis lies in the world xy plane.
    const double nx = 1.0 / 64, nz = std::sqrt(1 - nx * nx);
    Vector3 axis;
    arbitrary_x_axis(axis, Vector3{nx, 0, nz});
    // Z x n is (0, nx, 0), which normalises to world y. Had the limit included 1/64, Y x n would
    // have given (nz, 0, -nx) instead.
    expect_near(axis, {0, 1, 0}, "Z x n");
}

TEST(EntityAxes, PointsToWorld) {
    Vector3 p{1, 2, 3};
    extrusion_to_world(p, p, Vector3{0, 0, 1});
    expect_near(p, {1, 2, 3}, "plan leaves the point");
    // The x axis for this normal is (-1,0,0) and the y axis (0,1,0), so 1, 2, 3 along the three
    // axes add up to (-1, 2, -3).
    extrusion_to_world(p, p, Vector3{0, 0, -1});
    expect_near(p, {-1, 2, -3}, "from below");
    Vector3 q;
    extrusion_to_world(q, Vector3{1, 2, 3}, Vector3{1, 0, 0});
    expect_near(q, {3, 1, 2}, "along x: X=(0,1,0), Y=(0,0,1)");
    // A zero normal (never written by a sound drawing) leaves the point where it is.
    extrusion_to_world(q, Vector3{1, 2, 3}, Vector3{0, 0, 0});
    expect_near(q, {1, 2, 3}, "zero normal");
}

TEST(VectorMath, NormalizeAndCrossProduct) {
    Vector3 v{0, 2, 0};
    EXPECT_EQ(normalize(v, v), 1);
    expect_near(v, {0, 1, 0}, "length 2 halves");
    Vector3 zero{0, 0, 0};
    // v still holds (0,1,0) from above, so the check after this also shows that the output is
    // written when normalising fails.
    EXPECT_EQ(normalize(v, zero), 0);
    expect_near(v, {0, 0, 0}, "zero stays zero, no NaN");

    Vector3 a{1, 2, 3};
    cross_product(a, a, a);
    expect_near(a, {0, 0, 0}, "a x a");
    Vector3 x{1, 0, 0}, y{0, 1, 0};
    // Writing the components straight into x would set x.x to 0 before z = x.x * y.y - x.y * y.x
    // is formed, giving 0 instead of 1.
    cross_product(x, x, y);  // out aliases an operand
    expect_near(x, {0, 0, 1}, "X x Y");
}

}  // namespace
}  // namespace virda

/*
 * Exercises the stack of nested insert frames that carries a point from block coordinates out to
 * the drawing. Pushing adds a frame on top, extruding changes the top frame, and apply_inserts
 * takes a point through the frames from the innermost outwards, rewriting it in place. The stack
 * is global: the fixture resets it before a test and frees it afterwards, while the lifecycle test
 * starts from a freed stack on purpose.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "geometry/inserts.h"

namespace virda {
namespace {

constexpr double QUARTER = std::numbers::pi / 2;

struct Frame {
    Vector3 offset;
    Vector3 scale{1, 1, 1};
    double angle = 0;
    Vector3 extrusion{};  // zero: none
};

class InsertStack : public ::testing::Test {
  protected:
    void SetUp() override { reset_inserts(); }
    void TearDown() override { free_inserts(); }
};

Vector3 carried(Vector3 p) {
    apply_inserts(p.x, p.y, p.z);
    return p;
}

TEST_F(InsertStack, PointsThroughNestedFrames) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;  // outermost first
        Vector3 in, out;
    };
    // Within a frame the point is scaled, then turned, then moved. In "outer turned, inner scaled"
    // x = 1 becomes 2 * 1 + 5 = 7 in the inner frame; the outer one turns (7,0) into (0,7) and
    // moves it to (10,7).
    const Case cases[] = {
        {"root only", {}, {3, -4, 5}, {3, -4, 5}},
        {"moved only", {{{10, 0, 2}}}, {1, 1, 1}, {11, 1, 3}},
        {"scaled 2 and turned 90", {{{10, 0, 0}, {2, 2, 2}, QUARTER}}, {1, 0, 0}, {10, 2, 0}},
        {"outer turned, inner scaled",
         {{{10, 0, 0}, {1, 1, 1}, QUARTER}, {{5, 0, 0}, {2, 2, 2}}},
         {1, 0, 0},
         {10, 7, 0}},
        {"mirrored in x", {{{10, 0, 0}, {-1, 1, 1}}}, {3, 2, 0}, {7, 2, 0}},
        {"z scaled", {{{0, 0, 1}, {1, 1, 3}}}, {0, 0, 2}, {0, 0, 7}},
        // Extrusion along world x: the block's x runs along world y, its z along world x.
        {"extruded along x", {{{0, 0, 0}, {1, 1, 1}, 0, {1, 0, 0}}}, {1, 0, 2}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        reset_inserts();
        for (const Frame& f : c.frames) {
            push_insert(f.offset.x, f.offset.y, f.offset.z, f.scale.x, f.scale.y, f.scale.z,
                        f.angle);
            // Extruding acts on the top frame, so it has to follow its own push and come before
            // the next one.
            if (f.extrusion.x || f.extrusion.y || f.extrusion.z) extrude_top_insert(f.extrusion);
        }
        const Vector3 got = carried(c.in);
        EXPECT_NEAR(got.x, c.out.x, 1e-12) << c.name;
        EXPECT_NEAR(got.y, c.out.y, 1e-12) << c.name;
        EXPECT_NEAR(got.z, c.out.z, 1e-12) << c.name;
    }
}

TEST_F(InsertStack, ScaleOfLengthsAndActiveFlags) {
    EXPECT_EQ(insert_scale(), 1.0);
    push_insert(4, 0, 0, 1, 1, 1, 0);
    EXPECT_FALSE(insert_top->active) << "scale 1, angle 0: only the offset";
    push_insert(0, 0, 0, -3, 1, 1, 0);
    EXPECT_TRUE(insert_top->scaled);
    push_insert(0, 0, 0, 0.5, 7, 1, 0);
    // The factors multiply: 3 * 0.5 = 1.5. The sign of -3 and the y scale of 7 play no part.
    EXPECT_DOUBLE_EQ(insert_scale(), 1.5) << "|x| of the scaled frames only";
    pop_insert();
    pop_insert();
    EXPECT_EQ(insert_scale(), 1.0);
    // Popping must also unlink the frame above, or the new top would still point at a frame no
    // longer in use.
    EXPECT_EQ(insert_top->child, nullptr);
}

TEST_F(InsertStack, RootIsNeverPoppedNorExtruded) {
    pop_insert();
    pop_insert();
    ASSERT_NE(insert_top, nullptr);
    EXPECT_EQ(insert_top->parent, nullptr);
    extrude_top_insert({1, 0, 0});
    EXPECT_FALSE(insert_top->active);
    EXPECT_DOUBLE_EQ(carried({1, 2, 3}).x, 1);
    // A frame pushed after a block header moved its origin: the pivot stays where it was put.
    push_insert(10, 0, 0, 2, 2, 1, 0);
    insert_top->origin.x -= 1;  // base point x = 1
    // The point is moved by the origin and scaled about the pivot at 10: 2 + 9 = 11, then (11 -
    // 10) * 2 + 10 = 12. A pivot that followed the origin to 9 would give 13.
    EXPECT_DOUBLE_EQ(carried({2, 0, 0}).x, 12) << "base at the insertion point, scaled 2";
}

TEST(InsertStackLifecycle, FreeLeavesNothingAndPushMakesARoot) {
    free_inserts();
    EXPECT_EQ(insert_top, nullptr);
    double x = 1, y = 2, z = 3;
    apply_inserts(x, y, z);
    EXPECT_EQ(x, 1);
    // With no stack present, one push has to create two frames: the root and the new one above it.
    push_insert(1, 1, 1, 1, 1, 1, 0);
    ASSERT_NE(insert_top, nullptr);
    ASSERT_NE(insert_top->parent, nullptr);
    EXPECT_EQ(insert_top->parent->parent, nullptr);
    free_inserts();
}

}  // namespace
}  // namespace virda

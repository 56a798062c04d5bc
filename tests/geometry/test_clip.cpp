/*
 * Pins down how points are classified and line segments cut against the clip rectangle of the
 * current viewport. Each test first stores a rectangle through set_clip, because region_code and
 * clip_line take no rectangle of their own and read that shared state. clip_line reports
 * visibility as 1 or 0 and overwrites the coordinates passed to it with the clipped ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "geometry/clip.h"
#include "geometry/viewport.h"

namespace virda {
namespace {

constexpr int32_t MIN32 = INT32_MIN, MAX32 = INT32_MAX;

// The reset comes first, so nothing a previous case left in the viewports survives; the rectangle
// then goes into whichever viewport is current after it.
void set_clip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    reset_viewports();
    Viewport& vp = viewport_now();
    vp.clip_left = left, vp.clip_top = top, vp.clip_right = right, vp.clip_bottom = bottom;
}

TEST(Clip, RegionCodes) {
    set_clip(0, 0, 639, 199);
    struct Case {
        int32_t x, y;
        int code;
    };
    // All four edges belong to the inside: 639 and 199 give code 0, 640 and 200 are the first
    // positions outside. A point beyond two edges carries both flags.
    const Case cases[] = {
        {0, 0, 0},
        {639, 199, 0},
        {-1, 50, REGION_LEFT},
        {640, 50, REGION_RIGHT},
        {50, -1, REGION_TOP},
        {50, 200, REGION_BOTTOM},
        {MIN32, MIN32, REGION_LEFT | REGION_TOP},
        {MAX32, MAX32, REGION_RIGHT | REGION_BOTTOM},
    };
    for (const Case& c : cases) EXPECT_EQ(region_code(c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST(Clip, Segments) {
    struct Case {
        const char* name;
        int32_t rect[4];  // left, top, right, bottom
        int32_t in[4];
        int visible;
        int32_t out[4];
    };
    // The two "past a corner" lines have ends in different outside regions, so the end codes alone
    // cannot reject them. From (-20,10) to (10,-20) x + y stays -10, so at x = 0 the line is at y
    // = -10, already above the rectangle.
    const Case cases[] = {
        {"inside", {0, 0, 639, 199}, {10, 10, 100, 100}, 1, {10, 10, 100, 100}},
        {"wholly left", {0, 0, 639, 199}, {-50, 10, -1, 100}, 0, {}},
        {"wholly right", {0, 0, 639, 199}, {640, 10, 900, 100}, 0, {}},
        {"wholly above", {0, 0, 639, 199}, {10, -5, 600, -1}, 0, {}},
        {"wholly below", {0, 0, 639, 199}, {10, 200, 600, 300}, 0, {}},
        {"across left and right", {0, 0, 639, 199}, {-1000, 50, 1000, 50}, 1, {0, 50, 639, 50}},
        {"right to left keeps the order",
         {0, 0, 639, 199},
         {1000, 50, -1000, 50},
         1,
         {639, 50, 0, 50}},
        {"across the top", {0, 0, 639, 199}, {100, -100, 100, 100}, 1, {100, 0, 100, 100}},
        {"across the bottom", {0, 0, 639, 199}, {100, 100, 100, 300}, 1, {100, 100, 100, 199}},
        {"bottom to top", {0, 0, 639, 199}, {300, 500, 300, -500}, 1, {300, 199, 300, 0}},
        {"into a corner", {0, 0, 639, 199}, {-10, -10, 10, 10}, 1, {0, 0, 10, 10}},
        {"past a corner", {0, 0, 639, 199}, {-20, 10, 10, -20}, 0, {}},
        {"past the opposite corner", {0, 0, 639, 199}, {630, 230, 670, 190}, 0, {}},
        {"vertical on the left edge", {0, 0, 639, 199}, {0, -50, 0, 250}, 1, {0, 0, 0, 199}},
        {"vertical left of the edge", {0, 0, 639, 199}, {-1, -50, -1, 250}, 0, {}},
        {"a point on the edge", {0, 0, 639, 199}, {639, 199, 639, 199}, 1, {639, 199, 639, 199}},
        // The differences of these coordinates need 33 bits and their products 64.
        {"corner to corner of the 32-bit plane",
         {0, 0, 639, 199},
         {MIN32, MIN32, MAX32, MAX32},
         1,
         {0, 0, 199, 199}},
        {"falling, both ends far out",
         {0, 0, 639, 199},
         {MIN32 + 200, MAX32, MAX32, MIN32 + 200},
         1,
         {0, 199, 199, 0}},
        // With an edge left of 0 the products of far end points pass 63 bits.
        {"beyond 64-bit products",
         {-640, -200, -1, -1},
         {MIN32, MIN32, MAX32, MAX32},
         1,
         {-200, -200, -1, -1}},
    };
    for (const Case& c : cases) {
        set_clip(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        int32_t x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
        ASSERT_EQ(clip_line(x1, y1, x2, y2), c.visible) << c.name;
        // A rejected segment has no expected ends, so what clip_line leaves in the coordinates
        // then is not laid down here.
        if (!c.visible) continue;
        EXPECT_EQ(x1, c.out[0]) << c.name;
        EXPECT_EQ(y1, c.out[1]) << c.name;
        EXPECT_EQ(x2, c.out[2]) << c.name;
        EXPECT_EQ(y2, c.out[3]) << c.name;
    }
}

TEST(Clip, ClippedEndsStayOnTheLine) {
    // Divisions truncate toward zero, so a clipped end lies within one pixel of the true line.
    set_clip(0, 0, 639, 199);
    // The slope is -0.2. At x = 0 the line is at y = 300, still below the rectangle, so the first
    // end has to be cut again at the bottom edge, near (505,199). The second end is cut at the
    // right edge, near (639,172).
    int32_t x1 = -3000, y1 = 900, x2 = 5000, y2 = -700;
    ASSERT_EQ(clip_line(x1, y1, x2, y2), 1);
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        EXPECT_EQ(region_code(x, y), 0);
        const double on_line = 900 + (x + 3000.0) * (-700 - 900) / 8000.0;
        EXPECT_NEAR(y, on_line, 4.0);
    }
}

}  // namespace
}  // namespace virda

/*
 * Checks which pixels and line calls fill_quad produces for plain, concave, crossed, degenerate
 * and clipped quadrilaterals. A fill is made of straight runs sent to the current line output, so
 * the tests either compare the recorded segments or, after draw_on_screen(), look at the lit
 * pixels. Corners are passed in order around the outline, and one boundary row or column is left
 * unlit.
 */
#include <vector>

#include "render/fill.h"
#include "render_fixture.h"

namespace virda {
namespace {

using Fill = RenderTest;

// Every pixel of rows y0..y1 between x0 and x1 lit, and only those in the rectangle.
bool filled_exactly(int x0, int y0, int x1, int y1) {
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if ((test::screen_pixel(x, y) != 0) != inside) return false;
        }
    }
    return true;
}

TEST_F(Fill, SquareFillsItsRowsBelowTheUpperEdgeInAlternatingDirections) {
    fill_quad(10, 10, 20, 10, 20, 20, 10, 20, 1);
    ASSERT_EQ(recorded.size(), 10u);
    for (size_t i = 0; i < recorded.size(); ++i) {
        // Rows come from the bottom up: i = 0 is row 20 and i = 9 is row 11, so row 10 gets no
        // run. Either side may start, but the direction must then alternate.
        const int y = 20 - static_cast<int>(i);
        const Seg want = recorded[0].x1 == 10 ? (i % 2 ? Seg{20, y, 10, y} : Seg{10, y, 20, y})
                                              : (i % 2 ? Seg{10, y, 20, y} : Seg{20, y, 10, y});
        EXPECT_EQ(recorded[i], want) << i;
    }
    draw_on_screen();
    fill_quad(10, 10, 20, 10, 20, 20, 10, 20, 1);
    EXPECT_TRUE(filled_exactly(10, 11, 20, 20));
}

TEST_F(Fill, ConcaveAndCrossedShapesFillByTheEvenOddRule) {
    draw_on_screen();
    struct Probe {
        int x, y;
        bool lit;
    };
    struct Case {
        const char* name;
        int32_t c[8];
        std::vector<Probe> probes;
    };
    // Row 5 of the dart crosses its edges at x = 4 and x = 10, so 7 is inside while 2 and 15 are
    // not. Row 5 of the bow-tie crosses at 0, 5, 15 and 20, which leaves 10 in the gap between two
    // lit spans.
    const Case cases[] = {
        // A dart whose notch is at (8, 10).
        {"concave",
         {0, 0, 20, 10, 0, 20, 8, 10},
         {{7, 5, true}, {2, 5, false}, {15, 5, false}, {12, 10, true}, {4, 10, false}}},
        // A bow-tie: two triangles meeting at (10, 10).
        {"crossed",
         {0, 0, 20, 20, 20, 0, 0, 20},
         {{2, 5, true}, {18, 5, true}, {10, 5, false}, {10, 15, false}, {2, 15, true}}},
    };
    for (const Case& c : cases) {
        kit::set_display(256);
        fill_quad(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7], 1);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(pixel(p.x, p.y) != 0, p.lit) << c.name << " at " << p.x << "," << p.y;
        }
    }
}

TEST_F(Fill, DegenerateShapesDrawOneLine) {
    struct Case {
        const char* name;
        int32_t c[8];
        Seg want;
    };
    // A shape without area must still leave a visible trace, and as exactly one segment: a second
    // call over the same pixels would fail the comparison.
    const Case cases[] = {
        {"two equal pairs", {10, 10, 10, 10, 30, 20, 30, 20}, {10, 10, 30, 20}},
        {"a zero-width trace", {10, 10, 30, 20, 30, 20, 10, 10}, {10, 10, 30, 20}},
        {"one point", {5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5}},
        // All corners on one row: the whole extent, not just the first edge.
        {"on one row", {40, 50, 10, 50, 70, 50, 30, 50}, {10, 50, 70, 50}},
    };
    for (const Case& c : cases) {
        recorded.clear();
        fill_quad(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7], 1);
        EXPECT_EQ(recorded, std::vector<Seg>{c.want}) << c.name;
    }
}

TEST_F(Fill, FillsAreClippedToTheViewport) {
    draw_on_screen();
    Viewport& vp = viewport_now();
    vp.clip_left = 50, vp.clip_top = 20, vp.clip_right = 99, vp.clip_bottom = 60;
    struct Case {
        const char* name;
        int32_t c[8];
        int x0, y0, x1, y1;  // the lit rectangle; x0 > x1 for none
    };
    // Clip edges are inclusive, so column 99 and row 60 are lit. The corners at 2000000000 each
    // fit in 32 bits, but their difference of 4000000000 does not, so edge arithmetic needs a
    // wider type.
    const Case cases[] = {
        {"taller than the viewport", {60, -1000, 70, -1000, 70, 1000, 60, 1000}, 60, 20, 70, 60},
        {"far beyond every edge",
         {-2000000000, -2000000000, 2000000000, -2000000000, 2000000000, 2000000000, -2000000000,
          2000000000},
         50,
         20,
         99,
         60},
        {"left of the viewport", {0, 30, 40, 30, 40, 50, 0, 50}, 1, 1, 0, 0},
        {"below the viewport", {60, 100, 70, 100, 70, 150, 60, 150}, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Blanks the screen; otherwise pixels of an earlier case would spoil the exact comparison
        // and the count of zero.
        kit::set_display(256);
        fill_quad(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7], 1);
        if (c.x0 > c.x1) {
            EXPECT_EQ(lit_pixels(), 0) << c.name;
        } else {
            EXPECT_TRUE(filled_exactly(c.x0, c.y0, c.x1, c.y1)) << c.name;
        }
    }
}

TEST_F(Fill, RunsAlongColumnsForTallShapesWhileTheGraphicsScreenIsDown) {
    shell.graphics_active = 0;
    fill_quad(10, 10, 14, 10, 14, 90, 10, 90, 1);
    ASSERT_EQ(recorded.size(), 4u);  // columns 11 to 14, not 80 rows
    for (const Seg& s : recorded) EXPECT_EQ(s.x1, s.x2) << s;
    draw_on_screen();
    fill_quad(10, 10, 14, 10, 14, 90, 10, 90, 1);
    // With column runs the unlit boundary is the left column, 10, and row 10 is lit, the reverse
    // of a fill by rows.
    EXPECT_TRUE(filled_exactly(11, 10, 14, 90));
}

}  // namespace
}  // namespace virda

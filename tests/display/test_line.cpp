/*
 * Checks that solid lines are clipped to the current viewport in 32-bit coordinates before they
 * are handed on as 16-bit ones. Results are read either from the kit's screen, where the pen
 * supplies the colour, or from a list of requests recorded by a substitute output, which receives
 * the colour argument. set_line_output chooses between them, null meaning the kit. The output,
 * viewport and kit are shared state, so the fixture sets them up before each test. The last test
 * compares chains of points with the same lines drawn singly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "display/line.h"
#include "geometry/viewport.h"
#include "platform/kit.h"
#include "support/framebuffer.h"

namespace virda {
namespace {

class SolidLine : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::reset();
        kit::set_display(256);
        kit::pen_color(14);
        set_line_output(nullptr);
        reset_viewports();
        Viewport& vp = viewport_now();
        // The clip edges are inclusive, so the viewport holds 100 - 10 + 1 = 91 columns and 60 -
        // 20 + 1 = 41 lines, the pixel counts expected of lines that cross it.
        vp.clip_left = 10, vp.clip_top = 20, vp.clip_right = 100, vp.clip_bottom = 60;
    }
    void TearDown() override {
        set_line_output(nullptr);
        kit::reset();
    }
    static int pixel(int x, int y) { return test::screen_pixel(x, y); }
    static int lit_pixels() { return test::lit_pixel_count(); }
};

TEST_F(SolidLine, ClipsToTheViewportThenDrawsWithThePen) {
    draw_line_solid(-1000, 30, 1000, 30, 3);  // colour is the pen's, not the argument
    EXPECT_EQ(pixel(9, 30), 0);
    EXPECT_EQ(pixel(10, 30), 14);
    EXPECT_EQ(pixel(100, 30), 14);
    EXPECT_EQ(pixel(101, 30), 0);
    EXPECT_EQ(lit_pixels(), 91);
    // The pen ends at the clipped second end point.
    EXPECT_EQ(kit::pen_x(), 100);
    EXPECT_EQ(kit::pen_y(), 30);
}

TEST_F(SolidLine, DrawsOnlyWhatLiesInTheViewport) {
    struct Case {
        const char* name;
        int32_t x1, y1, x2, y2;
        int lit;
    };
    // The line past the corner has a bounding box that overlaps the viewport, but it reaches y =
    // 20 at x = 5 and x = 10 at y = 15, so nothing is lit. The last case runs at 45 degrees and
    // leaves at (50, 60) after 41 pixels.
    const Case cases[] = {
        {"on the screen but right of the viewport", 200, 30, 300, 30, 0},
        {"past a corner", 0, 25, 15, 10, 0},
        {"a point on the edge", 100, 60, 100, 60, 1},
        {"a point outside", 101, 60, 101, 60, 0},
        {"vertical on the left edge", 10, -5000, 10, 5000, 41},
        {"across the 32-bit plane", INT32_MIN, 40, INT32_MAX, 40, 91},
        // Beyond 16 bits the end points wrap; clipped first, they never do.
        {"beyond 16 bits", 10, 20, 70010, 70020, 41},
    };
    for (const Case& c : cases) {
        kit::set_display(256);
        draw_line_solid(c.x1, c.y1, c.x2, c.y2, 0);
        EXPECT_EQ(lit_pixels(), c.lit) << c.name;
    }
    // This reads the screen left by the last case, so the diagonal has to stay last in the table.
    EXPECT_EQ(pixel(50, 60), 14);  // the diagonal's last pixel on the bottom edge
}

struct Request {
    int16_t x1, y1, x2, y2, colour;
};
// Kept outside the tests so that the recording lambdas, which capture nothing, can reach it.
std::vector<Request> requests;

TEST_F(SolidLine, AnotherBackEndGetsTheClippedLineAndTheColour) {
    requests.clear();
    set_line_output([](int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
        requests.push_back({x1, y1, x2, y2, colour});
    });
    draw_line_solid(500, 30, 600, 40, 7);  // wholly outside: no request
    // Clipping keeps the direction: a line drawn from right to left arrives as 100 to 10.
    draw_line_solid(1000, 50, -1000, 50, 5);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].x1, 100);
    EXPECT_EQ(requests[0].y1, 50);
    EXPECT_EQ(requests[0].x2, 10);
    EXPECT_EQ(requests[0].y2, 50);
    EXPECT_EQ(requests[0].colour, 5);
    EXPECT_EQ(lit_pixels(), 0);

    set_line_output(nullptr);
    draw_line_solid(10, 20, 10, 20, 0);
    EXPECT_EQ(pixel(10, 20), 14);
}

TEST_F(SolidLine, AChainDrawsWhatItsLinesDrawOneByOne) {
    // Chains of points inside the viewport, across its edges and far outside, in both write
    // modes, drawn by the kit and by another back-end.
    std::mt19937 random(3);
    for (int chain = 0; chain < 80; ++chain) {
        const int spread = chain % 4 == 0 ? 100000 : 150;
        std::uniform_int_distribution<int32_t> coord(-spread / 10, spread);
        // Sizes run from 1 to 12. A chain of one point makes no line in the loop below, so
        // draw_chain_solid must draw nothing for it either.
        std::vector<LinePoint> points(static_cast<size_t>(1 + chain % 12));
        for (LinePoint& p : points) p = {coord(random), coord(random)};
        for (int way_out = 0; way_out < 2; ++way_out) {
            SCOPED_TRACE(testing::Message() << "chain " << chain << " output " << way_out);
            std::vector<uint8_t> drawn[2];
            std::vector<Request> asked[2];
            for (int way = 0; way < 2; ++way) {
                kit::set_display(256);
                // Exclusive-or reveals how joints are handled: two lines inside the viewport both
                // draw their shared end point, and 0 ^ 14 ^ 14 = 0, so a chain that drew it once
                // would differ.
                kit::raster_op(chain % 2 ? 2 : 0);
                requests.clear();
                if (way_out)
                    set_line_output(
                        [](int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
                            requests.push_back({x1, y1, x2, y2, colour});
                        });
                if (way == 0) {
                    draw_chain_solid(points.data(), static_cast<int>(points.size()), 6);
                } else {
                    for (size_t i = 1; i < points.size(); ++i)
                        draw_line_solid(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y,
                                        6);
                }
                set_line_output(nullptr);
                kit::raster_op(0);
                drawn[way] = kit::screen().pixels;
                asked[way] = requests;
            }
            // With the kit as output both request lists are empty and the pixels decide; with the
            // recorder the requests decide.
            EXPECT_EQ(drawn[0], drawn[1]);
            ASSERT_EQ(asked[0].size(), asked[1].size());
            for (size_t i = 0; i < asked[0].size(); ++i) {
                EXPECT_EQ(asked[0][i].x1, asked[1][i].x1);
                EXPECT_EQ(asked[0][i].y1, asked[1][i].y1);
                EXPECT_EQ(asked[0][i].x2, asked[1][i].x2);
                EXPECT_EQ(asked[0][i].y2, asked[1][i].y2);
                EXPECT_EQ(asked[0][i].colour, asked[1][i].colour);
            }
        }
    }
}

}  // namespace
}  // namespace virda

/*
 * Draws lines, rectangles, rounded shapes and images through the kit and reads the framebuffer
 * back, comparing it with pixel counts, with colours, with a line rule worked out here, or with a
 * second way of drawing the same thing. Drawing goes through a current port that holds the origin,
 * clip, pen and write mode, so these carry over between calls and the tests set them again where
 * it matters. Calling set_display(256) enters graphics and clears the screen, which is how loops
 * start from an empty picture. Write mode 0 replaces pixels, while mode 2 is exclusive or, so
 * drawing twice in it cancels.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/host_link.h"
#include "test_kit_support.h"

namespace virda::kit_test {
namespace {

using Kit = KitTest;

TEST_F(Kit, ModesByDisplayId) {
    // aspect: a pixel's height over its width; the low modes fill a 4:3 screen.
    struct Case {
        int id, width, height, mask;
        double aspect;
    } cases[] = {
        {0, 640, 480, 15, 1.0},           {1, 640, 200, 1, 2.4},    {2, 720, 348, 1, 2160.0 / 1392},
        {3, 640, 350, 15, 1920.0 / 1400}, {4, 640, 480, 15, 1.0},   {5, 800, 600, 15, 1.0},
        {6, 1024, 768, 15, 1.0},          {7, 1280, 1024, 15, 1.0}, {8, 1920, 1080, 15, 1.0},
        {99, 640, 480, 15, 1.0},          {-3, 640, 480, 15, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The id is passed negated. The row with id -3 therefore hands over a plain 3 and gets the
        // 640 x 480 default, not the 640 x 350 of id 3; the unknown id 99 gets the same default.
        EXPECT_EQ(kit::init_graphics(-c.id), 0);
        kit::set_display(256);
        kit::Rect r;
        kit::screen_rect(&r);
        EXPECT_EQ(r.right, c.width - 1);
        EXPECT_EQ(r.bottom, c.height - 1);
        EXPECT_EQ(kit::colour_mask(), c.mask);
        // A row in memory may be longer than the visible width, so the buffer's size follows from
        // the pitch.
        EXPECT_GE(kit::screen().pitch, c.width);
        EXPECT_EQ(kit::screen().pixels.size(), size_t(kit::screen().pitch) * c.height);
        int x = 0, y = 0;
        kit::device_resolution(&x, &y);
        // The cast keeps the fraction, which integer division would drop. For square pixels x / y
        // has to come out near 0.865, within 0.01.
        EXPECT_NEAR(double(x) / y + 0.135135, c.aspect, 0.01);  // the viewer's pixel aspect
    }
}

struct CountingHost : platform::Host {
    int changes = 0;
    void idle() override {}
    void pump() override {}
    void screen_changed() override { ++changes; }
    void sound(int, int) override {}
    void shutdown(int) override {}
};

TEST_F(Kit, DisplaySwitchesBiosModeAndClears) {
    CountingHost host;
    platform::set_host(&host);
    kit::pen_color(5);
    kit::Rect r{0, 0, 9, 9};
    kit::paint_rect(&r);
    // Reading the dirty flag also clears it. This drops the mark left by the painting, so the one
    // found further down comes from the display switches.
    kit::take_screen_dirty();
    kit::set_display(0);
    EXPECT_EQ(bios::video_mode(), bios::VideoMode::text);
    kit::set_display(256);
    EXPECT_EQ(bios::video_mode(), bios::VideoMode::graphics);
    EXPECT_EQ(count_set(), 0);
    EXPECT_TRUE(kit::take_screen_dirty());
    EXPECT_FALSE(kit::take_screen_dirty());
    EXPECT_GE(host.changes, 3);
    // The host is a local object, so the platform must let go of it before the test returns.
    platform::set_host(nullptr);

    bios::write_char_attribute('x', 0x1F, 80 * 25);
    kit::clear_text_screen();
    // A text cell holds the attribute in its high byte and the character in its low byte: 0x07 is
    // light grey on black and 0x20 a space.
    EXPECT_EQ(bios::text_screen().cells[0][0], 0x0720);
}

TEST_F(Kit, LinesSetTheirPixelsAndLeaveThePenAtTheEnd) {
    struct Case {
        int x0, y0, x1, y1, pixels;
    } cases[] = {
        {10, 10, 10, 10, 1},   // zero length: one pixel
        {10, 10, 20, 10, 11},  // horizontal, both ends
        {10, 20, 10, 10, 11},  // vertical, upwards
        {0, 0, 9, 9, 10},      // diagonal
        {30, 5, 0, 15, 31},    // shallow, right to left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        kit::set_display(256);
        kit::move_to(int16_t(c.x0), int16_t(c.y0));
        kit::line_to(int16_t(c.x1), int16_t(c.y1));
        // A line has one pixel for each step along its longer axis, plus the starting one. From
        // 30,5 to 0,15 that is max(30, 10) + 1 = 31.
        EXPECT_EQ(count_set(), c.pixels);
        EXPECT_EQ(at(c.x0, c.y0), 15);
        EXPECT_EQ(at(c.x1, c.y1), 15);
        EXPECT_EQ(kit::pen_x(), c.x1);
        EXPECT_EQ(kit::pen_y(), c.y1);
    }
}

TEST_F(Kit, LinesAreClippedToTheClipRectangleAndTheScreen) {
    kit::Port port;
    kit::init_port(&port);
    kit::set_port(&port);
    kit::move_port_to(100, 50);
    kit::Rect clip{0, 0, 19, 9};
    kit::clip_rect(&clip);
    kit::move_to(-50, 5);
    kit::line_to(200, 5);  // across the clip: 20 pixels at screen (100..119, 55)
    EXPECT_EQ(count_set(), 20);
    EXPECT_EQ(at(100, 55), 15);
    EXPECT_EQ(at(119, 55), 15);
    // The pen moves to the end that was asked for, not to the place where the clip cut the line,
    // and it is kept in port coordinates.
    EXPECT_EQ(kit::pen_x(), 200);

    kit::set_display(256);
    // The corners lie 65535 apart, more than a signed 16-bit difference can hold, so the clipping
    // has to calculate in a wider type.
    kit::Rect all{-32768, -32768, 32767, 32767};
    kit::clip_rect(&all);
    kit::move_to(-32768, -32768);  // far off the screen on both sides: only screen pixels
    kit::line_to(32767, 32767);
    kit::move_to(32767, -32768);
    kit::line_to(32767, 32767);  // wholly off the screen
    // The port's origin is still 100,50 after the display switch, so the port's diagonal x = y
    // appears on the screen from 50,0 to 529,479.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(at(100 + i, 50 + i), 15) << i;
    EXPECT_EQ(count_set(), 480);  // screen x - y = 50 from y 0 to the bottom row
}

// A line wholly inside the clip takes a faster way along the framebuffer: it must light the
// same pixels as the clipped way, which a clip one pixel short of an end point forces.
TEST_F(Kit, LinesInsideTheClipLightTheSamePixelsAsClippedOnes) {
    // Every octant, shallow, steep and diagonal, short and across the screen, and a point.
    const int16_t ends[][4] = {{3, 5, 97, 41},       {90, 2, 4, 77},      {10, 60, 10, 3},
                               {2, 9, 88, 9},        {600, 470, 5, 3},    {5, 470, 600, 3},
                               {100, 100, 130, 400}, {630, 10, 2, 11},    {50, 50, 80, 80},
                               {400, 20, 399, 460},  {320, 240, 320, 240}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e[0]);
        for (int mode : {0, 2}) {
            kit::Rect r;
            kit::set_rect(&r, 0, 0, 639, 479);
            kit::clip_rect(&r);
            kit::erase_rect(&r);
            kit::raster_op(mode);
            kit::pen_color(13);
            kit::move_to(e[0], e[1]);
            kit::line_to(e[2], e[3]);
            std::vector<uint8_t> inside = pixels();
            // The clipped drawing below cannot light the far end point, so that pixel is taken out
            // of the expected picture.
            inside[static_cast<size_t>(e[3]) * 640 + static_cast<size_t>(e[2])] = 0;
            kit::raster_op(0);
            kit::erase_rect(&r);
            // The clip stops just short of the far end point, across the line's longer axis.
            const int16_t far_x = e[2], far_y = e[3];
            kit::set_rect(&r, 0, 0, 639, 479);
            if (far_x >= e[0])
                r.right = static_cast<int16_t>(far_x - 1);
            else
                r.left = static_cast<int16_t>(far_x + 1);
            // When y is the longer axis, the cut made in x is undone and made in y instead: 10,60
            // to 10,3 gets top = 4. An exact diagonal keeps the cut in x.
            if (std::abs(far_x - e[0]) < std::abs(far_y - e[1])) {
                r = kit::Rect{0, 0, 639, 479};
                if (far_y >= e[1])
                    r.bottom = static_cast<int16_t>(far_y - 1);
                else
                    r.top = static_cast<int16_t>(far_y + 1);
            }
            kit::clip_rect(&r);
            kit::raster_op(mode);
            kit::move_to(e[0], e[1]);
            kit::line_to(e[2], e[3]);
            kit::raster_op(0);
            EXPECT_EQ(pixels(), inside);
        }
    }
    kit::Rect whole;
    kit::set_rect(&whole, 0, 0, 639, 479);
    kit::clip_rect(&whole);
}

// The pixels a line inside the screen sets by the kit's rule: n steps along the longer axis,
// m across, the i-th pixel k = (2 i m + n) / 2n rounded down steps across.
std::vector<uint8_t> ruled_line(int width, int height, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> lit(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const bool x_longer = dx >= dy;
    const int64_t n = x_longer ? dx : dy, m = x_longer ? dy : dx;
    for (int64_t i = 0; i <= n; ++i) {
        // A single point has n = 0 and would divide by zero. Otherwise this is i * m / n rounded
        // to the nearest, with halves going away from the start. From 10,10 to 77,12, n = 67 and m
        // = 2, so y is 10 for i up to 16, 11 from 17 to 50 and 12 from 51 on.
        const int64_t k = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
        const int64_t along = x1 >= x0 ? i : -i, across = k;
        // The sign is applied after the rounding, so a line and its mirror image step at the same
        // places.
        const int64_t x = x_longer ? x0 + along : x0 + (x1 >= x0 ? across : -across);
        const int64_t y = x_longer ? y0 + (y1 >= y0 ? across : -across) : y0 + (y1 >= y0 ? i : -i);
        // There is no bounds check, so both end points must lie on the screen.
        lit[static_cast<size_t>(y * width + x)] = 1;
    }
    return lit;
}

TEST_F(Kit, LinesInsideLightThePixelsOfTheRule) {
    // Short chords and lines across the widest screen, every octant, on a screen 1024 wide
    // (whose steep lines are drawn in interleaved passes) and on 1920 x 1080, four pixels at a
    // time where the processor can and one at a time.
    std::mt19937 random(19);
    // The destructor switches the vectors back on even when an ASSERT leaves the test early.
    const struct Restore {
        ~Restore() { kit::set_line_vectors(true); }
    } restore;
    for (const bool vectors : {true, false})
        for (int display : {6, 8}) {
            SCOPED_TRACE(vectors ? "four pixels at a time" : "one at a time");
            kit::set_line_vectors(vectors);
            enter(display);
            const int w = kit::screen().width, h = kit::screen().height;
            std::vector<std::array<int, 4>> lines = {
                {0, 0, w - 1, h - 1}, {w - 1, 0, 0, h - 1}, {0, h - 1, w - 1, 0}, {5, 0, 6, h - 1},
                {0, 7, w - 1, 8},     {3, 3, 3, 3},         {10, 10, 77, 12},     {10, 10, 12, 77}};
            // Every line of up to three pixels, drawn apart from the others.
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) lines.push_back({50, 50, 50 + dx, 50 + dy});
            for (int i = 0; i < 300; ++i) {
                // One line in three may cross the whole screen; the others stay within 40 pixels
                // in each direction.
                const int reach = i % 3 == 0 ? std::max(w, h) : 40;
                std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1), d(-reach, reach);
                const int x0 = x(random), y0 = y(random);
                // Clamping keeps the far end on the screen, as ruled_line needs.
                lines.push_back({x0, y0, std::clamp(x0 + d(random), 0, w - 1),
                                 std::clamp(y0 + d(random), 0, h - 1)});
            }
            for (const auto& l : lines) {
                SCOPED_TRACE(testing::Message() << display << ": " << l[0] << "," << l[1] << " -> "
                                                << l[2] << "," << l[3]);
                const std::vector<uint8_t> rule = ruled_line(w, h, l[0], l[1], l[2], l[3]);
                for (int mode : {0, 2}) {
                    kit::set_display(256);
                    kit::raster_op(mode);
                    // Colour 1 on a cleared screen leaves 1 in both write modes, so the pixels can
                    // be compared directly with the ones and zeros of the rule.
                    kit::pen_color(1);
                    kit::move_to(int16_t(l[0]), int16_t(l[1]));
                    kit::line_to(int16_t(l[2]), int16_t(l[3]));
                    kit::raster_op(0);
                    ASSERT_EQ(pixels(), rule) << "write mode " << mode;
                }
            }
        }
}

TEST_F(Kit, APolylineDrawsWhatItsLinesDrawOneByOne) {
    // Chains inside the clip, across its edges and off the screen, in both write modes and in
    // a 1-bit mode, from a port whose origin is moved.
    std::mt19937 random(7);
    for (int display : {4, 1}) {
        enter(display);
        for (int chain = 0; chain < 60; ++chain) {
            // Coordinates run from -15 to 60 or from -100 to 400, which gives both short chains
            // and ones that leave the clip.
            const int spread = chain % 3 == 0 ? 60 : 400;
            std::uniform_int_distribution<int> coord(-spread / 4, spread);
            // Chains have 1 to 9 points. With one point the separate calls just move the pen, and
            // polyline must do the same.
            std::vector<kit::Point> points(static_cast<size_t>(1 + chain % 9));
            for (kit::Point& p : points) p = {int16_t(coord(random)), int16_t(coord(random))};
            for (int mode : {0, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "display " << display << " chain " << chain << " mode " << mode);
                std::vector<uint8_t> drawn[2];
                int16_t pen[2][2];
                for (int way = 0; way < 2; ++way) {
                    kit::set_display(256);
                    // In exclusive or mode a joint is flipped by both lines that meet there. The
                    // polyline has to flip it twice as well, or the pictures would differ.
                    fill_pattern();
                    kit::move_port_to(3, 5);
                    // Odd chains get the narrower clip. On display 1 the clip reaches below the
                    // 200 rows, so there the screen's edge does the cutting.
                    const kit::Rect clip{0, 0, int16_t(chain % 2 ? 300 : 630), 460};
                    kit::clip_rect(&clip);
                    kit::raster_op(mode);
                    kit::pen_color(9);
                    if (way == 0) {
                        kit::polyline(points.data(), static_cast<int>(points.size()));
                    } else {
                        kit::move_to(points[0].x, points[0].y);
                        for (size_t i = 1; i < points.size(); ++i)
                            kit::line_to(points[i].x, points[i].y);
                    }
                    pen[way][0] = kit::pen_x();
                    pen[way][1] = kit::pen_y();
                    kit::raster_op(0);
                    kit::move_port_to(0, 0);
                    drawn[way] = pixels();
                }
                EXPECT_EQ(drawn[0], drawn[1]);
                EXPECT_EQ(pen[0][0], pen[1][0]);
                EXPECT_EQ(pen[0][1], pen[1][1]);
            }
        }
    }
}

TEST_F(Kit, ExclusiveOrTwiceRestoresTheScreen) {
    fill_pattern();
    const std::vector<uint8_t> before = pixels();
    kit::raster_op(2);
    kit::pen_color(7);
    const kit::Rect r{5, 5, 40, 30};
    // The second pass repeats the first call for call, so a pixel that one pass flips is flipped
    // back by the other, even where shapes overlap.
    for (int pass = 0; pass < 2; ++pass) {
        kit::move_to(0, 0);
        kit::line_to(70, 50);
        // The pen is already at 70,50, so this zero-length line flips the end pixel once more.
        kit::line_to(70, 50);
        kit::frame_rect(&r);
        kit::paint_rect(&r);
        kit::frame_round_rect(&r, 8, 8);
        kit::move_to(3, 20);
        kit::draw_string("Xor");
    }
    EXPECT_EQ(pixels(), before);
    // Drawn just once, the line must leave a change; otherwise the match above could mean that
    // nothing was drawn at all.
    kit::move_to(0, 0);
    kit::line_to(70, 50);
    EXPECT_NE(pixels(), before);
}

TEST_F(Kit, RasterOpAboveSevenIsRefused) {
    kit::raster_op(2);
    // Starting from mode 2 shows values being cut to a byte: 256 would turn into 0, a valid mode,
    // and change the setting.
    for (int bad : {8, 9, 255, 256, -1}) {
        kit::raster_op(bad);
        EXPECT_EQ(kit::current_port()->write_mode, 2) << bad;
    }
    kit::raster_op(7);
    EXPECT_EQ(kit::current_port()->write_mode, 7);
    kit::raster_op(0);
    EXPECT_EQ(kit::current_port()->write_mode, 0);
}

TEST_F(Kit, RectanglesIncludeTheirRightAndBottomEdges) {
    const kit::Rect r{10, 20, 14, 22};
    kit::pen_color(3);
    kit::paint_rect(&r);
    // Both edges count, so the rectangle is 14 - 10 + 1 = 5 wide and 22 - 20 + 1 = 3 high.
    EXPECT_EQ(count_set(), 15);
    EXPECT_EQ(at(14, 22), 3);
    kit::back_color(9);
    kit::erase_rect(&r);
    EXPECT_EQ(at(10, 20), 9);
    kit::set_display(256);
    kit::frame_rect(&r);
    // The outline is the 15 pixels less the 3 inside it.
    EXPECT_EQ(count_set(), 12);
    EXPECT_EQ(at(12, 21), 0);

    kit::Rect out;
    // Because edges are inclusive, a and b share column 10 from y 5 to 10, and an overlap one
    // pixel wide still counts. Rectangle c starts at 11, just past a.
    const kit::Rect a{0, 0, 10, 10}, b{10, 5, 20, 20}, c{11, 0, 20, 4};
    EXPECT_TRUE(kit::rects_overlap(&a, &b, &out));
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.top, 5);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 10);
    EXPECT_FALSE(kit::rects_overlap(&a, &c, &out));
    const kit::Point in{10, 10}, outside{11, 10};
    EXPECT_TRUE(kit::point_in_rect(&in, &a));
    EXPECT_FALSE(kit::point_in_rect(&outside, &a));
}

TEST_F(Kit, InvertFlipsEveryBitOfTheColourAndTwiceRestores) {
    fill_pattern();
    const std::vector<uint8_t> before = pixels();
    const kit::Rect r{0, 0, 79, 59};
    kit::invert_rect(&r);
    // The first sixteen pixels of the pattern hold colours 0 to 15, so the pixel at x = 3 turns
    // from 3 into 12.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(at(x, 0), 15 ^ (x % 16));
    kit::invert_rect(&r);
    EXPECT_EQ(pixels(), before);

    enter(1);  // one bit per pixel: set pixels are shown as 15
    kit::invert_rect(&r);
    EXPECT_EQ(at(0, 0), 15);
    // With one bit per pixel, pen 9 simply means a set bit. The exclusive or turns the lit pixel
    // off, rather than giving 15 ^ 9 = 6.
    kit::pen_color(9);
    kit::move_to(0, 0);
    kit::raster_op(2);
    kit::line_to(0, 0);
    EXPECT_EQ(at(0, 0), 0);
}

TEST_F(Kit, RoundRectanglesAreSymmetricAndRounded) {
    struct Case {
        // The third case asks for a corner of 20 on a rectangle of 4 x 4 pixels, so the kit has to
        // limit the rounding to what fits.
        kit::Rect r;
        int corner;
    } cases[] = {
        {{10, 10, 60, 30}, 10}, {{10, 10, 21, 40}, 7}, {{5, 5, 8, 8}, 20}, {{5, 5, 30, 9}, 6}};
    for (const Case& c : cases) {
        for (bool frame : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.r.right << "x" << c.r.bottom << " corner "
                                            << c.corner << (frame ? " frame" : " invert"));
            kit::set_display(256);
            if (frame)
                kit::frame_round_rect(&c.r, c.corner, c.corner);
            else
                kit::invert_round_rect(&c.r, c.corner, c.corner);
            for (int y = c.r.top; y <= c.r.bottom; ++y)
                for (int x = c.r.left; x <= c.r.right; ++x) {
                    // The mirror of x is left + right - x: between 10 and 60, column 12 pairs with
                    // column 58.
                    const int mx = c.r.left + c.r.right - x, my = c.r.top + c.r.bottom - y;
                    ASSERT_EQ(at(x, y), at(mx, y)) << x << "," << y;
                    ASSERT_EQ(at(x, y), at(x, my)) << x << "," << y;
                }
            // The corner pixel has to be rounded away while the middle of the top and left edges
            // is reached.
            EXPECT_EQ(at(c.r.left, c.r.top), 0);
            EXPECT_EQ(at((c.r.left + c.r.right) / 2, c.r.top), 15);
            EXPECT_EQ(at(c.r.left, (c.r.top + c.r.bottom) / 2), 15);
            EXPECT_EQ(count_set() > 0, true);
            EXPECT_EQ(at(c.r.right + 1, c.r.top), 0);
        }
    }
    // A frame is only an outline: the middle of a large one stays clear.
    kit::set_display(256);
    const kit::Rect big{10, 10, 60, 30};
    kit::frame_round_rect(&big, 10, 10);
    EXPECT_EQ(at(35, 20), 0);
}

TEST_F(Kit, SaveAndRestoreRoundTrip) {
    for (int id : {4, 1}) {
        SCOPED_TRACE(id);
        enter(id);
        fill_pattern();
        kit::Port port;
        kit::init_port(&port);
        kit::set_port(&port);
        // The rectangle is 41 x 21 pixels and lands on screen x -5 to 35 and y -3 to 17, which
        // leaves 36 x 18 of it visible.
        kit::move_port_to(-5, -3);  // the area runs off the screen's top left corner
        const kit::Rect r{0, 0, 40, 20};
        std::vector<uint8_t> buffer(size_t(kit::image_size(&r)));  // exactly: overruns show
        kit::save_image(&r, buffer.data());
        const std::vector<uint8_t> before = pixels();
        kit::back_color(0);
        // Measured from the moved origin, this still covers the whole screen, so pixels found
        // afterwards come from the restore.
        kit::Rect whole{-10, -10, 700, 500};
        kit::erase_rect(&whole);
        kit::restore_image(&r, buffer.data());
        const kit::Screen& s = kit::screen();
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 36; ++x)
                ASSERT_EQ(at(x, y), before[size_t(y) * s.width + x]) << x << "," << y;
        EXPECT_EQ(at(36, 0), 0);  // nothing beyond the saved area
        EXPECT_EQ(at(0, 18), 0);
    }
}

TEST_F(Kit, PortStateCopiesOutAndBack) {
    kit::Port saved;
    kit::pen_color(4);
    kit::move_to(7, 8);
    kit::get_port_state(&saved);
    kit::raster_op(2);
    kit::pen_color(7);
    kit::move_to(1, 1);
    // The write mode returns to 0 because the copy was taken before raster_op(2); the pen's colour
    // and position come back with it.
    kit::set_port_state(&saved);
    EXPECT_EQ(kit::current_port()->write_mode, 0);
    EXPECT_EQ(kit::current_port()->pen_colour, 4);
    EXPECT_EQ(kit::pen_x(), 7);
    kit::port_size(100, 40);
    // The clip's edges are inclusive, so a width of 100 ends at 99 and a height of 40 at 39.
    EXPECT_EQ(kit::current_port()->clip.right, 99);
    EXPECT_EQ(kit::current_port()->clip.bottom, 39);
}

}  // namespace
}  // namespace virda::kit_test

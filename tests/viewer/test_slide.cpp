// Slides: both header forms and byte orders, the fit into a viewport, every record kind,
// polygons, colours, a key during a long slide, truncated and foreign files.
#include <gtest/gtest.h>

#include <vector>

#include "display/display_ops.h"
#include "display/display_state.h"
#include "display/drawing_screen.h"
#include "display/line.h"
#include "dwg/drawing.h"
#include "geometry/fit.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/kit.h"
#include "render/draw_ops.h"
#include "render/render_state.h"
#include "shell/shell_fixture.h"
#include "support/framebuffer.h"
#include "support/slide_writer.h"
#include "viewer/slide.h"

namespace virda::test {
namespace {

struct Line {
    int x1, y1, x2, y2, colour;
    friend bool operator==(const Line&, const Line&) = default;
};
std::vector<Line> captured;
void capture(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    captured.push_back({x1, y1, x2, y2, colour});
}

// A host whose keyboard check finds a key after a given number of checks.
struct KeyAfterHost : ScriptedHost {
    int checks = 0, key_at = -1;
    void pump() override {
        if (++checks == key_at) bios::push_key(KEY_ESC);
    }
};

using Form = SlideWriter::Form;

class Slides : public ShellMachine {
  protected:
    void SetUp() override {
        ShellMachine::SetUp();
        captured.clear();
        kit::init_graphics(-4);  // 640x480, 16 colours
        reset_viewports();
        viewport_count = 1;
        Rect area;
        int16_t menu_bar_height = 0;
        open_drawing_screen(Port{}, &area, &menu_bar_height);
        Viewport& vp = viewports[0];
        vp.clip_left = area.left, vp.clip_top = area.top;
        vp.clip_right = area.right, vp.clip_bottom = area.bottom;
        shell.graphics_active = 1;
        set_render_settings(0, 0, 1, 0);
        init_draw_ops();
    }
    void TearDown() override {
        set_line_output(nullptr);
        close_slide();
        ShellMachine::TearDown();
    }
    void show(const SlideWriter& w, bool fit = true) {
        write(c + "/S.SLD", w.build());
        ASSERT_TRUE(open_slide("C:\\S.SLD", fit));
        draw_slide();
    }
    // A pixel of the drawing port (the viewport's coordinates) on the screen.
    static int port_pixel(int x, int y) {
        const PortState p = display_ops.port_state(Port{});
        return screen_pixel(x + p.origin_x, y + p.origin_y);
    }
    // The inner width and height fit_slide works with.
    static int inner_w() { return viewports[0].clip_right - viewports[0].clip_left - 2; }
    static int inner_h() { return viewports[0].clip_bottom - viewports[0].clip_top - 2; }
};

// Every kind of record, as a real slide holds them.
void every_record(SlideWriter& w) {
    w.colour(1).vector(10, 10, 600, 400).offset_vector(5, -7, 60, 20).common_endpoint(-30, 40);
    w.colour(3).polygon({{100, 100}, {200, 90}, {260, 160}, {210, 240}, {120, 230}, {80, 170}});
    w.word(0xFC01);  // skipped
    w.colour(5).vector(639, 0, 0, 479).common_endpoint(12, -12).end();
}

TEST_F(Slides, BothFormsAndByteOrdersDrawTheSamePicture) {
    SlideWriter native;
    every_record(native);
    show(native);
    EXPECT_EQ(slide.ended, SlideEnd::end_record);
    EXPECT_EQ(slide.counts.polygons, 1u);
    EXPECT_EQ(slide.counts.skipped, 1u);
    const std::vector<uint8_t> expected = kit::screen().pixels;
    EXPECT_GT(lit_pixel_count(), 1000);

    SlideWriter swapped(Form::new_form, true), old(Form::old_form);
    for (SlideWriter* w : {&swapped, &old}) {
        SCOPED_TRACE(w == &old ? "old form" : "swapped");
        every_record(*w);
        close_slide();
        show(*w);
        EXPECT_EQ(slide.slide_swap, w == &swapped);
        EXPECT_EQ(slide.high_x, 639);
        EXPECT_EQ(kit::screen().pixels, expected);
    }
}

TEST_F(Slides, FitKeepsProportionsAndANativeSlideKeepsThePlanFit) {
    // The old form keeps its aspect ratio as a double, so it can equal pixel_aspect exactly.
    SlideWriter native(Form::old_form);
    native.high_x = static_cast<uint16_t>(inner_w());
    native.high_y = static_cast<uint16_t>(inner_h());
    native.aspect = display_state.pixel_aspect;
    native.vector(0, 0, 100, 100).end();
    write(c + "/S.SLD", native.build());
    set_view_direction(0, 0, 1, Vector3{0, 0, 0}, Vector3{0, 0, 0}, display_state.pixel_aspect);
    const Viewport plan = viewports[0];
    ASSERT_TRUE(open_slide("C:\\S.SLD", true));
    EXPECT_EQ(viewports[0].scale_x, plan.scale_x);
    EXPECT_EQ(viewports[0].offset_x, plan.offset_x);
    EXPECT_EQ(viewports[0].offset_y, plan.offset_y);
    close_slide();

    // A half-size screen of square pixels and a wide one: twice the size, proportions kept,
    // slide (0, 0) two pixels right of the left edge and one above the bottom.
    struct Case {
        uint16_t hx, hy;
        double aspect;
    } cases[] = {{static_cast<uint16_t>(inner_w() / 2), static_cast<uint16_t>(inner_h() / 2), 0},
                 {1000, 200, 5.0}};
    for (const Case& k : cases) {
        SlideWriter w;
        w.high_x = k.hx, w.high_y = k.hy;
        w.aspect = k.aspect ? k.aspect : double(k.hx) / k.hy * display_state.pixel_aspect;
        w.vector(0, 0, 1, 1).end();
        write(c + "/S.SLD", w.build());
        ASSERT_TRUE(open_slide("C:\\S.SLD", true));
        const Viewport& vp = viewports[0];
        EXPECT_NEAR(vp.scale_x * k.hx / (vp.scale_y * k.hy), w.aspect / display_state.pixel_aspect,
                    0.01);
        EXPECT_EQ(-vp.offset_x, vp.clip_left + 2);
        EXPECT_EQ(vp.offset_y, vp.clip_bottom - 1);
        close_slide();
    }
}

TEST_F(Slides, PolygonsOfThreeToTenVerticesAreFilledWholeAndOthersRefused) {
    // A ten-vertex star-free outline whose last six vertices bulge far beyond the first four.
    const std::vector<std::pair<int, int>> ten = {{100, 100}, {140, 100}, {180, 100}, {220, 100},
                                                  {260, 140}, {260, 300}, {220, 340}, {140, 340},
                                                  {100, 300}, {100, 200}};
    SlideWriter w;
    w.colour(2).polygon(ten).end();
    show(w);
    EXPECT_EQ(slide.ended, SlideEnd::end_record);
    const Viewport& vp = viewports[0];
    auto on_screen = [&](int x, int y) {
        return port_pixel(pixel_to_int32(x * vp.scale_x) - vp.offset_x,
                          vp.offset_y - pixel_to_int32(y * vp.scale_y));
    };
    const int colour = slide.colour;
    EXPECT_NE(colour, 0);
    EXPECT_EQ(on_screen(180, 250), colour);  // deep inside: only the whole polygon covers it
    EXPECT_EQ(on_screen(140, 340), colour);  // on the outline
    EXPECT_EQ(on_screen(300, 250), 0);

    // Eleven vertices: the message, and the vector before it stays drawn.
    std::vector<std::pair<int, int>> eleven = ten;
    eleven.push_back({100, 150});
    for (const auto& bad : {eleven, std::vector<std::pair<int, int>>{{1, 1}, {50, 50}}}) {
        SCOPED_TRACE(bad.size());
        SlideWriter b;
        b.colour(4).vector(300, 300, 500, 300).polygon(bad).vector(0, 0, 600, 450).end();
        keys({KEY_ESC});
        close_slide();
        show(b);
        EXPECT_EQ(slide.ended, SlideEnd::bad_polygon);
        EXPECT_NE(at_wait().find("Bad polygon entity"), std::string::npos);
        EXPECT_EQ(on_screen(400, 300), slide.colour);
        EXPECT_EQ(on_screen(300, 225), 0);  // the vector after it is not drawn
    }
}

TEST_F(Slides, ColourSevenFollowsTheColourMapOnBothBackgrounds) {
    for (bool dark_on_light : {false, true}) {
        SCOPED_TRACE(dark_on_light);
        display_state.dark_on_light = dark_on_light;
        SlideWriter w;
        w.colour(7).vector(0, 240, 639, 240).end();
        close_slide();
        show(w);
        EXPECT_EQ(slide.colour, dark_on_light ? 0 : 15);
        const Viewport& vp = viewports[0];
        EXPECT_EQ(port_pixel(320, vp.offset_y - pixel_to_int32(240 * vp.scale_y)),
                  dark_on_light ? 0 : 15);
    }
}

TEST_F(Slides, RelativeRecordsAtTheStart) {
    set_line_output(capture);
    // The last point starts at (32000, 32000); a common-endpoint vector with no vector
    // before it has nothing to join and draws nothing, but moves the last point.
    SlideWriter w;
    w.high_x = 32100, w.high_y = 32100, w.aspect = 1;
    w.common_endpoint(-10, -10).offset_vector(-20, -30, 10, 0).common_endpoint(-5, 5).end();
    show(w);
    const Viewport& vp = viewports[0];
    auto sx = [&](int x) { return pixel_to_int32(x * vp.scale_x) - vp.offset_x; };
    auto sy = [&](int y) { return vp.offset_y - pixel_to_int32(y * vp.scale_y); };
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0], (Line{sx(31970), sy(31960), sx(32000), sy(31990), 0}));
    // From the new point (31965, 31965) back to the offset vector's from point.
    EXPECT_EQ(captured[1], (Line{sx(31965), sy(31965), sx(31970), sy(31960), 0}));
}

TEST_F(Slides, AKeyStopsALargeSlideAtTheNextRecord) {
    KeyAfterHost keyed;
    keyed.key_at = 101;
    platform::set_host(&keyed);
    set_line_output(capture);
    SlideWriter w;
    for (int i = 0; i < 20000; ++i) w.vector(i % 600, 0, i % 600, 400);
    w.end();
    show(w);
    EXPECT_EQ(slide.ended, SlideEnd::key);
    EXPECT_EQ(captured.size(), 100u);
    uint16_t code = 0;
    EXPECT_TRUE(bios::key_waiting(&code));  // left for the viewer
    EXPECT_EQ(code, KEY_ESC);
}

TEST_F(Slides, TruncatedForeignAndMissingFiles) {
    set_line_output(capture);
    SlideWriter w;
    w.vector(0, 0, 100, 100).vector(5, 5, 200, 200);
    std::vector<uint8_t> bytes = w.build();
    bytes.resize(bytes.size() - 3);  // inside the second vector
    write(c + "/S.SLD", bytes);
    ASSERT_TRUE(open_slide("C:\\S.SLD", true));
    draw_slide();
    EXPECT_EQ(slide.ended, SlideEnd::short_read);
    EXPECT_EQ(captured.size(), 1u);
    EXPECT_TRUE(host.seen.empty());  // silently
    close_slide();

    // Too short for a header, or not a slide: nothing drawn, no message.
    SlideWriter foreign;
    foreign.identification = "AutoCAD Slidf";
    foreign.vector(0, 0, 100, 100).end();
    for (const std::vector<uint8_t>& b :
         {std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18), foreign.build()}) {
        captured.clear();
        write(c + "/S.SLD", b);
        EXPECT_FALSE(open_slide("C:\\S.SLD", true));
        draw_slide();
        EXPECT_TRUE(captured.empty());
        EXPECT_TRUE(host.seen.empty());
        close_slide();
    }

    keys({KEY_ESC});
    EXPECT_FALSE(open_slide("C:\\NONE.SLD", true));
    EXPECT_NE(at_wait().find("Error opening slide"), std::string::npos);
}

TEST_F(Slides, VirdaadiKeepsColourNumbersAndCountsYUpwards) {
    platform::set_variant(platform::Variant::virdaadi);
    set_line_output(capture);
    SlideWriter w;
    w.colour(7).vector(10, 20, 30, 40).end();
    show(w);
    const Viewport& vp = viewports[0];
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].colour, 7);
    EXPECT_EQ(captured[0].y1, pixel_to_int32(20 * vp.scale_y) - vp.offset_y);
    platform::set_variant(platform::Variant::virda);
}

}  // namespace
}  // namespace virda::test

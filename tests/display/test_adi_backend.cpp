// virdaadi's back-end against our emulated ADI driver: the requests it sends, read from the
// driver's log, and what the driver then shows.
#include <gtest/gtest.h>

#include <vector>

#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "display/line.h"
#include "geometry/viewport.h"
#include "platform/adi_display.h"
#include "platform/interrupts.h"
#include "platform/kit.h"
#include "support/framebuffer.h"

namespace virda {
namespace {

using Words = std::vector<uint16_t>;

class AdiBackend : public ::testing::Test {
  protected:
    void SetUp() override { start("adi-display@7A"); }
    void TearDown() override {
        reset_adi_state();
        adi_driver::reset();
        irq::reset();
        kit::reset();
    }
    void start(const char* residents) {
        kit::reset();
        irq::reset();
        adi_driver::reset();
        reset_adi_state();
        irq::install_residents(residents);
        adi_open(0x7A, 0x8077);
    }
    static std::vector<uint16_t> codes() {
        std::vector<uint16_t> c;
        for (const auto& r : adi_driver::request_log()) c.push_back(r.code);
        return c;
    }
    static const adi_driver::LoggedRequest& last() { return adi_driver::request_log().back(); }
    static uint16_t w(int v) { return static_cast<uint16_t>(v); }
};

TEST_F(AdiBackend, OpensWithItsInitialisationRequest) {
    ASSERT_EQ(codes(), Words{1});
    EXPECT_EQ(last().length, 58);  // the driver answered 2
    EXPECT_EQ(last().words[2], 0x8077);
    EXPECT_EQ(last().words[3], 6);
    EXPECT_EQ(adi_word(8), kit::screen().width - 1);
    EXPECT_EQ(adi_word(10), kit::screen().height - 1 - adi_word(46));  // below its text row
    EXPECT_TRUE(adi_state.graphics_entered);

    start("adi-display@7A:level=1");
    EXPECT_EQ(last().length, 56);
    adi_open(0x7A, 0x8077);  // once per run
    EXPECT_EQ(adi_driver::open_count(), 1);
}

TEST_F(AdiBackend, LinesRectanglesAndTextsAsRequests) {
    adi_driver::clear_request_log();
    adi_line(1, 2, 300, 4, 3);
    EXPECT_EQ(last().words, (Words{5, 1, 2, 300, 4, 3, 2, 0}));
    EXPECT_EQ(test::screen_pixel(150, kit::screen().height - 1 - 3), adi_driver::palette_index(3));
    adi_fill_rect(10, 20, 30, 40, 5);
    EXPECT_EQ(last().words, (Words{27, 10, 20, 30, 40, 5}));
    adi_ui_line(0, 0, 9, 9, w(-3));
    EXPECT_EQ(last().words, (Words{32, 0, 0, 9, 9, w(-3), 2, 0}));
    adi_text(3, 0, 1, "FILES", w(-18), w(-3));
    ASSERT_EQ(last().code, 31);
    EXPECT_EQ(last().words[1], 3);
    EXPECT_EQ(last().words[3], 1);
    EXPECT_EQ(last().words[7], w(-18));
    EXPECT_EQ(last().words[8], w(-3));

    // Through the table: a port's rectangle reaches the driver with y turned upwards, in the
    // driver's colour of the palette index.
    const DisplayOps& ops = adi_display_ops();
    ops.init_port(Port{0});
    ops.set_port(Port{0});
    ops.move_port_to(0, 18);
    Rect r{0, 0, 9, 9};
    ops.pen_color(14);
    ops.paint_rect(&r);
    const int top = kit::screen().height - 1;  // the screen's top row, as the driver counts
    EXPECT_EQ(last().words,
              (Words{27, 0, w(top - 27), 9, w(top - 18), w(adi_interface_colour(14))}));
    EXPECT_EQ(test::screen_pixel(5, 20), 14);
    ops.draw_string("Hi");
    EXPECT_EQ(last().code, 31);
    ops.solid_line(0, 0, 5, 0, 1);
    EXPECT_EQ(last().code, 5);
}

TEST_F(AdiBackend, AreasSavedOnlyWithTheCapability) {
    for (const char* residents : {"adi-display@7A", "adi-display@7A:caps=0x0010"}) {
        SCOPED_TRACE(residents);
        start(residents);
        const bool can = adi_capability(30, 5);
        adi_fill_rect(0, 0, 40, 40, 2);
        adi_driver::clear_request_log();
        adi_save_area(10, 10, 30, 30);
        EXPECT_EQ(codes(), can ? (Words{28, 29}) : (Words{29}));
        EXPECT_EQ(last().length, 24);
        EXPECT_EQ(last().words[7] != 0, can);
        EXPECT_EQ(adi_state.area_buffer.empty(), !can);
        adi_fill_rect(0, 0, 40, 40, 4);
        adi_restore_area();
        EXPECT_EQ(last().code, 30);
        EXPECT_TRUE(adi_state.area_buffer.empty());
        const int y = kit::screen().height - 1 - 20;
        EXPECT_EQ(test::screen_pixel(20, y), adi_driver::palette_index(can ? 2 : 4));
        adi_restore_area();  // nothing held: nothing sent
        EXPECT_EQ(last().code, 30);
        EXPECT_EQ(adi_driver::request_log().size(), can ? 4u : 3u);  // with the fill between
    }
}

TEST_F(AdiBackend, PointerRequestsOnlyWhenTheDriverDrawsIt) {
    adi_driver::clear_request_log();
    adi_show_pointer(100, 100);
    adi_hide_pointer();
    EXPECT_TRUE(codes().empty());

    start("adi-display@7A:caps=0x00B0");
    adi_driver::clear_request_log();
    adi_show_pointer(100, 120);
    ASSERT_EQ(last().code, 33);
    EXPECT_EQ(last().words[1], 100);
    EXPECT_EQ(last().words[2], 120);
    int x = 0, y = 0;
    EXPECT_TRUE(adi_driver::pointer_shown(&x, &y));
    EXPECT_EQ(y, 120);
    adi_hide_pointer();
    EXPECT_EQ(last().code, 34);
    EXPECT_FALSE(adi_driver::pointer_shown());
}

// Through the operation table: without bit 7 the program strokes its own pointer from the
// tip (x limited to the screen's width, y to 0) in colour -1, and the same strokes again
// take it away; shows and hides nest as the kit's do.
TEST_F(AdiBackend, WithoutTheDriversPointerItIsThreeStrokesDrawnTwice) {
    const DisplayOps& ops = adi_display_ops();
    const int w16 = adi_word(8);
    ops.move_pointer(static_cast<int16_t>(w16 - 5), 470);  // screen row 470: driver y 9
    const int y = kit::screen().height - 1 - 470;
    adi_driver::clear_request_log();
    ops.show_pointer();
    const Words strokes[3] = {{5, w(w16 - 5), w(y), w(w16 - 5), 0, w(-1), 2, 0},
                              {5, w(w16 - 5), w(y), w(w16), w(y), w(-1), 2, 0},
                              {5, w(w16 - 5), w(y), w(w16), 0, w(-1), 2, 0}};
    ASSERT_EQ(adi_driver::request_log().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(adi_driver::request_log()[i].words, strokes[i]) << i;
    EXPECT_NE(test::screen_pixel(w16 - 5, 470), 0);
    ops.hide_pointer();
    ops.hide_pointer();
    ops.show_pointer();  // still hidden once
    ASSERT_EQ(adi_driver::request_log().size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(adi_driver::request_log()[3 + i].words, strokes[i]) << i;
    EXPECT_EQ(test::screen_pixel(w16 - 5, 470), 0);
}

TEST_F(AdiBackend, EnterAndLeaveGraphicsWithRequest23OnlyWithBit0) {
    struct Case {
        const char* residents;
        Words enter, leave, close;
    } cases[] = {
        {"adi-display@7A", {19, 3}, {18}, {2}},
        {"adi-display@7A:caps=0x0031", {19, 23, 3}, {18, 23}, {2}},
        {"adi-display@7A:flags=0", {19, 3}, {}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.residents);
        start(c.residents);
        adi_leave_graphics();
        adi_driver::clear_request_log();
        adi_enter_graphics();
        EXPECT_EQ(codes(), c.enter);
        adi_driver::clear_request_log();
        adi_leave_graphics();
        EXPECT_EQ(codes(), c.leave);
        EXPECT_FALSE(adi_state.graphics_entered);
        adi_driver::clear_request_log();
        adi_close();
        Words closing = c.leave;
        closing.insert(closing.end(), c.close.begin(), c.close.end());
        EXPECT_EQ(codes(), closing);
    }
}

// The solid line of every stroke: clipped to the viewport, then one request 5 with the
// colour; nothing at all for a line outside.
TEST_F(AdiBackend, ClippedLinesOnlyReachTheDriver) {
    select_display_ops(platform::Variant::virdaadi);
    reset_viewports();
    Viewport& vp = viewport_now();
    vp.clip_left = 10, vp.clip_top = 20, vp.clip_right = 100, vp.clip_bottom = 60;
    adi_driver::clear_request_log();
    draw_line_solid(200, 30, 300, 40, 3);
    draw_line_solid(0, 10, 5, 200, 3);
    EXPECT_TRUE(codes().empty());
    draw_line_solid(0, 30, 200, 30, 6);
    ASSERT_EQ(codes(), Words{5});
    EXPECT_EQ(last().words, (Words{5, 10, 30, 100, 30, 6, 2, 0}));
    select_display_ops(platform::Variant::virda);
    reset_viewports();
}

// Inside the CAD program the screen is cleared below its two text lines, up to the status
// area when the driver has one, and the driver is not closed on leaving.
TEST_F(AdiBackend, FromInsideTheCadProgramTheStatusAreaBoundsTheClear) {
    for (int status : {0, 440}) {
        SCOPED_TRACE(status);
        start(status ? "adi-display@7A:status=440" : "adi-display@7A");
        adi_state.started_from_acad = true;
        adi_leave_graphics();
        adi_driver::clear_request_log();
        adi_enter_graphics();
        ASSERT_EQ(codes(), (Words{19, 27}));
        const int line2 = 2 * adi_word(46);
        const int y2 = status ? status : line2 + adi_word(10) + 1;
        EXPECT_EQ(last().words, (Words{27, 0, w(line2), w(adi_word(8)), w(y2), 0}));
        adi_driver::clear_request_log();
        adi_close();
        EXPECT_EQ(codes(), (Words{18}));
    }
}

}  // namespace
}  // namespace virda

#include <cmath>
#include <numbers>
#include <vector>

#include "dwg/entity_draw.h"
#include "render/arcs.h"
#include "render_fixture.h"

namespace virda {
namespace {

constexpr double PI = std::numbers::pi;

class Arcs : public RenderTest {
  protected:
    // The viewport's centre is drawing point (0, 0): screen (150, 100).
    void SetUp() override {
        RenderTest::SetUp();
        viewport_now().offset_x = -150;
        viewport_now().offset_y = 100;
    }
    // Runs of recorded segments that join end to start.
    static std::vector<std::vector<Seg>> runs() {
        std::vector<std::vector<Seg>> out;
        for (const Seg& s : recorded) {
            if (out.empty() || out.back().back().x2 != s.x1 || out.back().back().y2 != s.y1) {
                out.push_back({});
            }
            out.back().push_back(s);
        }
        return out;
    }
    static double run_length(const std::vector<Seg>& run) {
        double len = 0;
        for (const Seg& s : run) len += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        return len;
    }
};

TEST_F(Arcs, ChordCountsAtTheThresholdsOfBothResolutions) {
    struct Case {
        uint8_t low;
        int32_t radius;
        double sweep;
        int chords;
    };
    const Case cases[] = {
        {0, 2, FULL_CIRCLE, 4},
        {0, 3, FULL_CIRCLE, 5},
        {0, 349, FULL_CIRCLE, 40},
        {0, 350, FULL_CIRCLE, 80},
        {0, 400, FULL_CIRCLE, 80},
        {0, 100, PI / 2, 7},
        {1, 4, FULL_CIRCLE, 4},
        {1, 5, FULL_CIRCLE, 5},
        {1, 999, FULL_CIRCLE, 40},
        {1, 1000, FULL_CIRCLE, 80},
        {1, 400, FULL_CIRCLE, 27},
        {1, 599, FULL_CIRCLE, 27},
        {0, 100, 0, 1},
        // A damaged sweep is bounded instead of drawing for ever.
        {0, 400, 1e300, ARC_MAX_CHORDS},
        {0, 400, std::nan(""), 1},
    };
    for (const Case& c : cases) {
        set_render_settings(0, 0, 0, c.low);
        EXPECT_EQ(arc_segments(c.radius, c.sweep), c.chords)
            << int(c.low) << " r " << c.radius << " sweep " << c.sweep;
    }
    // Through the drawer: radius 2 units at scale 1 is a four-chord circle.
    set_render_settings(0, 0, 0, 0);
    ArcGeometry circle{.radius = 2, .start = 1.0, .sweep = FULL_CIRCLE, .full_circle = true};
    draw_ops.draw_arc(1, circle, false, ArcReturn::none);
    EXPECT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded.front().x1, 152);  // a full circle starts at angle 0
    EXPECT_EQ(recorded.front().y1, 100);
}

TEST_F(Arcs, AnArcFrom350To10DegreesSweepsTwentyDegreesThroughAngleZero) {
    double start = 0, sweep = 0;
    arc_start_and_sweep(350 * PI / 180, 10 * PI / 180, start, sweep);
    ArcGeometry arc{.radius = 100, .start = start, .sweep = sweep};
    draw_arc_plain(1, arc, false, ArcReturn::none);
    ASSERT_EQ(recorded.size(), 2u);       // trunc(20/360 * 26) + 1
    EXPECT_EQ(recorded.front().x1, 248);  // 150 + 100 cos 350 deg, truncated
    EXPECT_EQ(recorded.front().y1, 117);  // 100 - 100 sin 350 deg
    EXPECT_EQ(recorded.back().x2, 248);
    EXPECT_EQ(recorded.back().y2, 82);
    for (const Seg& s : recorded) EXPECT_GE(s.x1, 248);
}

// The cosines and sines of chord ends are kept for recent start angles, sweeps and chord
// counts: many arcs of one chord count, in turn and then again in reverse, must each get the
// ends of their own angles, as on_circle works them out.
TEST_F(Arcs, ChordEndsOfManyArcsOfOneChordCountAreEachTheirOwn) {
    const double sweeps[] = {1.0, 2.5, FULL_CIRCLE};
    struct Drawn {
        double start, sweep;
        bool full;
    };
    std::vector<Drawn> arcs;
    for (int k = 0; k < 150; ++k) {
        const double sweep = sweeps[k % 3];
        arcs.push_back({sweep == FULL_CIRCLE ? 0.0 : 0.037 * k, sweep, sweep == FULL_CIRCLE});
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t j = 0; j < arcs.size(); ++j) {
            const Drawn& d = arcs[pass == 0 ? j : arcs.size() - 1 - j];
            recorded.clear();
            ArcGeometry arc{
                .radius = 100, .start = d.start, .sweep = d.sweep, .full_circle = d.full};
            draw_arc_plain(1, arc, false, ArcReturn::none);
            const int n = arc_segments(100, d.sweep);
            ASSERT_EQ(recorded.size(), static_cast<size_t>(n));
            for (int i = 0; i <= n; ++i) {
                const double a = i == 0 ? d.start : d.start + i * (d.sweep / n);
                const int32_t x = pixel_to_int32(100 * std::cos(a) + 150);
                const int32_t y = pixel_to_int32(100 - 100 * std::sin(a));
                const Seg& s = recorded[static_cast<size_t>(i == n ? n - 1 : i)];
                EXPECT_EQ(i == n ? s.x2 : s.x1, x) << d.start << " " << d.sweep << " " << i;
                EXPECT_EQ(i == n ? s.y2 : s.y1, y) << d.start << " " << d.sweep << " " << i;
            }
        }
    }
}

TEST_F(Arcs, ReturnPointGivesTheEndOrTheStart) {
    struct Case {
        ArcReturn give_back;
        double x, y;
    };
    for (const Case& c : {Case{ArcReturn::none, 5, 5}, Case{ArcReturn::end_point, 4, 5},
                          Case{ArcReturn::start_point, 6, 5}}) {
        ArcGeometry arc{.cx = 5, .cy = 5, .radius = 1, .sweep = PI};
        draw_arc_plain(1, arc, false, c.give_back);
        EXPECT_NEAR(arc.cx, c.x, 1e-12) << int(c.give_back);
        EXPECT_NEAR(arc.cy, c.y, 1e-12) << int(c.give_back);
    }
}

TEST_F(Arcs, DashedCircleStartsWithHalfADashAndHoldsWholePatterns) {
    set_render_settings(1, 0, 0, 0);
    use_pattern({0.5, -0.5}, 100);  // 6.28 patterns round a circle of radius 100
    ArcGeometry circle{.radius = 100, .start = 2.0, .sweep = FULL_CIRCLE, .full_circle = true};
    draw_ops.draw_arc(1, circle, false, ArcReturn::none);
    const auto r = runs();
    // Half a dash at angle 0, five dashes, the other half coming back to angle 0.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r.front().front().x1, 250);
    EXPECT_EQ(r.front().front().y1, 100);
    const double dash = 2 * PI * 100 / 6 / 2;
    EXPECT_NEAR(run_length(r.front()), dash / 2, 2);
    EXPECT_NEAR(run_length(r.back()), dash / 2, 2);
    for (size_t i = 1; i + 1 < r.size(); ++i) EXPECT_NEAR(run_length(r[i]), dash, 2) << i;
}

TEST_F(Arcs, OpenDashedArcSharesTheLeftoverBetweenItsEnds) {
    use_pattern({0.5, -0.5}, 100);
    ArcGeometry arc{.radius = 100, .sweep = PI};
    draw_arc_dashed(1, arc, false, ArcReturn::none);  // 3.14 patterns
    const auto r = runs();
    ASSERT_EQ(r.size(), 4u);
    const double len = 100 * PI, leftover = len - 3 * 100;
    const double end_piece = (50 + leftover) / 2;
    EXPECT_NEAR(run_length(r.front()), end_piece, 2);
    EXPECT_NEAR(run_length(r.back()), end_piece, 2);
    EXPECT_NEAR(run_length(r[1]), 50, 2);
}

TEST_F(Arcs, DashedArcsDrawnPlainWhenThePatternCannotShow) {
    struct Case {
        const char* name;
        std::vector<double> elements;
        double unit_length, radius;
        uint8_t linetype;
    };
    const Case cases[] = {
        {"continuous linetype", {0.5, -0.5}, 100, 100, 0},
        {"pattern under 5 pixels", {0.5, -0.5}, 4.9, 100, 1},
        {"arc shorter than one pattern", {0.5, -0.5}, 100, 10, 1},
        {"elements without length", {0, 0}, 10, 100, 1},
        {"pattern too fine to draw", {0.5e-4, -0.5e-4}, 10, 100, 1},
    };
    for (const Case& c : cases) {
        LinetypeRecord& lt = linetypes[1];
        lt = LinetypeRecord{};
        for (double e : c.elements) lt.dashes[lt.dash_count++] = e;
        lt.pattern_length = c.unit_length;
        prepare_linetypes();
        if (c.elements[0] == 0.5e-4) lt.unit_length = 1e-3, lt.pattern_pixels = 10;
        current_entity.entity_linetype = c.linetype;
        ArcGeometry arc{.radius = c.radius, .start = 0.5, .sweep = 2};
        recorded.clear();
        draw_arc_plain(1, arc, false, ArcReturn::none);
        const std::vector<Seg> plain = recorded;
        recorded.clear();
        draw_arc_dashed(1, arc, false, ArcReturn::none);
        EXPECT_EQ(recorded, plain) << c.name;
    }
}

TEST_F(Arcs, WideArcsClampTheirWidthsAndWidenToTheCentre) {
    double cx = 0, cy = 0;
    draw_wide_arc_plain(1, cx, cy, 50, 0, PI, false, 300, 10);
    const std::vector<Seg> clamped = recorded;
    recorded.clear();
    draw_wide_arc_plain(1, cx, cy, 50, 0, PI, false, 100, 10);
    EXPECT_EQ(recorded, clamped);

    // Widening from 0 to the diameter: the band's inner edge ends at the centre. Each
    // chord's outline ends with its end cap, outer-new to inner-new.
    recorded.clear();
    draw_wide_arc_plain(1, cx, cy, 50, 0, PI, false, 0, 100);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back().x2, 150);
    EXPECT_EQ(recorded.back().y2, 100);
    EXPECT_EQ(recorded.front().x1, 200);  // starts as a point on the circle
    EXPECT_EQ(recorded.front().y1, 100);
}

TEST_F(Arcs, DashedWideArcDrawsEachDashAsABandPiece) {
    use_pattern({0.5, -0.5}, 100);
    render.area_fills_enabled = 1;
    draw_on_screen();
    double cx = 0, cy = 0;
    draw_wide_arc_dashed(1, cx, cy, 100, 0, PI, false, 10, 10);
    // End pieces of (50 + 14.16) / 2 = 32 units of arc, gaps and dashes of 50 between:
    // dashes about the angles 0, 1.07 and pi, gaps about 0.57 and pi / 2.
    auto at = [](double angle) {
        return pixel(150 + static_cast<int>(100 * std::cos(angle)),
                     100 - static_cast<int>(100 * std::sin(angle)) + 1);
    };
    EXPECT_NE(at(0.05), 0);
    EXPECT_EQ(at(0.57), 0);
    EXPECT_NE(at(1.07), 0);
    EXPECT_EQ(at(PI / 2), 0);
    EXPECT_NE(at(PI - 0.05), 0);
}

}  // namespace
}  // namespace virda

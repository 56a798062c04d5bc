/*
 * Checks dashed lines, thickness sides, solids and wide segments, mostly through the recorded
 * segments and otherwise through screen pixels. prepare_linetypes() turns linetype definitions
 * into scaled lengths, line_to_screen() uses them to return how many pattern repetitions a line
 * holds, and the drawers fit the current pattern to that count, with 0 meaning solid. Recorded
 * segments accumulate, so a test clears them before it compares another drawing.
 */
#include <vector>

#include "render/fill.h"
#include "render/lines.h"
#include "render_fixture.h"

namespace virda {
namespace {

using Lines = RenderTest;

Seg dot(int x, int y) {
    return {x, y, x, y};
}

TEST_F(Lines, DashDotOnFourRepetitionsIsCentredWithQuarterDashesAtBothEnds) {
    use_pattern({0.5, -0.25, 0, -0.25});
    // 400 pixels over 4 repetitions make a pattern of 100: dash 50, gap 25, dot, gap 25. The line
    // starts and ends with half a dash, 25 pixels, so the next full dash runs from 75 to 125.
    draw_line_dashed(0, 100, 400, 100, 1, 4.0);
    const std::vector<Seg> want = {
        {0, 100, 25, 100},    dot(50, 100),  {75, 100, 125, 100},  dot(150, 100),
        {175, 100, 225, 100}, dot(250, 100), {275, 100, 299, 100},  // clipped at the edge
    };
    EXPECT_EQ(recorded, want);

    // The same line inside the viewport, reversed so the clip does not cut it: four dots,
    // quarter dashes at both ends.
    recorded.clear();
    // x = 400 lies beyond the edge at 299 that cut the first run, so the clip must be widened for
    // the whole line to appear.
    viewport_now().clip_right = 1000;
    draw_line_dashed(400, 100, 0, 100, 1, 4.0);
    const std::vector<Seg> back = {
        {400, 100, 375, 100}, dot(350, 100),        {325, 100, 275, 100},
        dot(250, 100),        {225, 100, 175, 100}, dot(150, 100),
        {125, 100, 75, 100},  dot(50, 100),         {25, 100, 0, 100},
    };
    EXPECT_EQ(recorded, back);
}

TEST_F(Lines, DotsOnlyPatternsEndInDots) {
    use_pattern({0, -1});
    struct Case {
        const char* name;
        int x2;
        double n;
        std::vector<Seg> want;
    };
    // For 2.5 repetitions the 250 pixels give a pattern of 100. Two gaps take 200 and the
    // remaining 50 is split into 25 at each end, so the inner dot falls at 10 + 25 + 100 = 135.
    // With 0.5 no inner dot fits and just the end points are marked.
    const Case cases[] = {
        {"shorter than one pattern", 60, 0.5, {dot(10, 50), dot(60, 50)}},
        {"two and a half patterns", 260, 2.5, {dot(10, 50), dot(135, 50), dot(260, 50)}},
        {"no repetitions: solid", 60, 0, {{10, 50, 60, 50}}},
    };
    for (const Case& c : cases) {
        recorded.clear();
        draw_line_dashed(10, 50, c.x2, 50, 1, c.n);
        EXPECT_EQ(recorded, c.want) << c.name;
    }
}

TEST_F(Lines, ThicknessSidesNeedThreePixels) {
    current_entity.has_thickness = 1;
    struct Case {
        int dx, dy;
        std::vector<Seg> want;
    };
    // An offset of (2, 2) draws nothing although its parts add up to 4, while 3 along one axis is
    // enough. The three segments go out by the offset, along the far edge and back; the base edge
    // is left to the caller.
    const Case cases[] = {
        {2, 2, {}},
        {-2, 2, {}},
        {3, 0, {{10, 10, 13, 10}, {13, 10, 43, 20}, {43, 20, 40, 20}}},
        {0, -3, {{10, 10, 10, 7}, {10, 7, 40, 17}, {40, 17, 40, 20}}},
    };
    for (const Case& c : cases) {
        recorded.clear();
        render.thickness_dx = c.dx, render.thickness_dy = c.dy;
        draw_thickness_edge(10, 10, 40, 20, 1);
        EXPECT_EQ(recorded, c.want) << c.dx << "," << c.dy;
    }
    // A line with thickness: the line itself, then its side face.
    recorded.clear();
    render.thickness_dx = 0, render.thickness_dy = -5;
    draw_line_dashed(10, 10, 10, 10, 1, 0);
    const std::vector<Seg> point = {dot(10, 10), {10, 10, 10, 5}, dot(10, 5), {10, 5, 10, 10}};
    EXPECT_EQ(recorded, point);
}

TEST_F(Lines, SolidsFillInPlanViewsAndOutlineOtherwise) {
    draw_on_screen();
    struct Case {
        const char* name;
        int fills, graphics, view_3d, extrusion;
        bool filled, outlined;
    };
    // Filling needs fills on, a plan view and no extrusion of the entity's own; failing one of
    // these, the solid is an outline with a dark middle.
    const Case cases[] = {
        {"fills on, plan view", 1, 1, 0, 0, true, false},
        {"fills off", 0, 1, 0, 0, false, true},
        {"three-dimensional view", 1, 1, 1, 0, false, true},
        {"own extrusion", 1, 1, 0, 1, false, true},
        {"graphics screen not up", 1, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        kit::set_display(256);
        render.area_fills_enabled = static_cast<uint8_t>(c.fills);
        shell.graphics_active = static_cast<uint8_t>(c.graphics);
        viewing.view_3d = static_cast<uint8_t>(c.view_3d);
        current_entity.has_extrusion = static_cast<uint8_t>(c.extrusion);
        // Stored order: edges p1-p2, p3-p4, p1-p3, p2-p4.
        draw_quad(10, 10, 20, 10, 10, 20, 20, 20, 1);
        EXPECT_EQ(pixel(15, 15) != 0, c.filled) << c.name;
        EXPECT_EQ(pixel(15, 10) != 0, c.outlined) << c.name;  // the upper row: outline only
        // The right edge belongs to both the fill and the outline, so this shows that something
        // was drawn in either mode.
        EXPECT_NE(pixel(20, 15), 0) << c.name;
    }
}

TEST_F(Lines, WideSegmentsAreQuadrilateralsEvenWhenThePatternStartsWithADot) {
    // Sides a-b along y = 10 and c-d along y = 20, from x = 0 to 250.
    std::vector<Seg> plain = {
        {0, 10, 250, 10}, {0, 20, 250, 20}, {0, 10, 0, 20}, {250, 10, 250, 20}};
    draw_wide_segment(0, 10, 250, 10, 0, 20, 250, 20, 1, 0.5);
    EXPECT_EQ(recorded, plain);

    use_pattern({0, -1});
    recorded.clear();
    // The pattern is 250 / 2.5 = 100 pixels long. Each piece is a closed quadrilateral of two
    // sides and two ends, so a dot collapses to two points and the same cross-line twice.
    draw_wide_segment(0, 10, 250, 10, 0, 20, 250, 20, 1, 2.5);
    // First piece 0..25, the dot at 125 as a cross-line, last piece 225..250.
    const std::vector<Seg> want = {
        {0, 10, 25, 10},    {0, 20, 25, 20},    {0, 10, 0, 20},     {25, 10, 25, 20},
        {125, 10, 125, 10}, {125, 20, 125, 20}, {125, 10, 125, 20}, {125, 10, 125, 20},
        {225, 10, 250, 10}, {225, 20, 250, 20}, {225, 10, 225, 20}, {250, 10, 250, 20},
    };
    EXPECT_EQ(recorded, want);
}

TEST_F(Lines, LineToScreenLearnsThePatternOnlyWithLinetypesOn) {
    LinetypeRecord& lt = linetypes[2];
    lt.dash_count = 2;
    lt.dashes[0] = 0.5, lt.dashes[1] = -0.5;
    lt.pattern_length = 1.25;
    linetypes[1].dash_count = 2;
    linetypes[1].dashes[0] = 0, linetypes[1].dashes[1] = -1;
    linetypes[1].pattern_length = 1.25;
    render_tables.ltscale = 2;
    viewport_now().scale_y = 3;
    // Has to follow the definitions, ltscale and the viewport scale, since it derives from them:
    // 1.25 * 2 = 2.5 drawing units, then 2.5 * 3 = 7.5 pixels. Dashes are fractions of the
    // pattern, so -0.5 becomes -3.75. A dot and a gap alone do not count as having a dash.
    prepare_linetypes();
    EXPECT_DOUBLE_EQ(lt.unit_length, 2.5);
    EXPECT_DOUBLE_EQ(lt.pattern_pixels, 7.5);
    EXPECT_DOUBLE_EQ(lt.dash_pixels[1], -3.75);
    EXPECT_EQ(lt.has_dash, 1);
    EXPECT_EQ(linetypes[1].has_dash, 0);

    struct Case {
        uint8_t enabled, linetype;
        double want;
    };
    for (const Case& c : {Case{1, 2, 4.0}, Case{0, 2, 0.0}, Case{1, 0, 0.0}}) {
        render.linetypes_enabled = c.enabled;
        current_entity.entity_linetype = c.linetype;
        // Declared anew for each case because line_to_screen() overwrites them. The length is 10,
        // from 6 and 8, and 10 / 2.5 gives 4 repetitions, counted in drawing units rather than
        // pixels.
        double x1 = 0, y1 = 0, z1 = 0, x2 = 6, y2 = 8, z2 = 0;
        EXPECT_DOUBLE_EQ(line_to_screen(x1, y1, z1, x2, y2, z2, false), c.want)
            << int(c.enabled) << " " << int(c.linetype);
    }
}

TEST_F(Lines, HugeRepetitionCountsDrawOnlyWhatTheViewportShows) {
    draw_on_screen();
    use_pattern({0.5, -0.5});
    // 10000 patterns of 10 pixels, the viewport near the middle: dashes centred on every
    // multiple of 10, gaps between.
    draw_line_dashed(-50000, 100, 50000, 100, 1, 10000);
    for (int x = 10; x < 290; x += 10) {
        EXPECT_NE(pixel(x, 100), 0) << x;
        EXPECT_EQ(pixel(x + 5, 100), 0) << x + 5;
    }

    // A pattern finer than any pixel over ten million repetitions: solid, at once.
    use_pattern({1e-6, -1e-6});
    set_line_output(record_line);
    draw_line_dashed(0, 150, 299, 150, 1, 1e7);
    EXPECT_EQ(recorded, (std::vector<Seg>{{0, 150, 299, 150}}));
    recorded.clear();
    // 1e300 fits no integer type, so the drawer must settle on a solid line before it converts the
    // count or loops over it.
    draw_line_dashed(0, 150, 299, 150, 1, 1e300);
    EXPECT_EQ(recorded, (std::vector<Seg>{{0, 150, 299, 150}}));
}

}  // namespace
}  // namespace virda

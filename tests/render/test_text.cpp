#include <algorithm>
#include <cmath>
#include <string>

#include "render/stroke_font.h"
#include "test_text_fixture.h"

namespace virda {
namespace {

using test::sb;
using test::ShxShape;
using test::ShxWriter;
using Shapes = TextTest;
using Text = TextTest;

// The last recorded point (the pen after an arc shows in the vector drawn after it).
Seg last(const std::vector<Seg>& v) {
    return v.empty() ? Seg{} : v.back();
}

// Vector unit 10 pixels; screen y is the negated frame y.
TEST_F(Shapes, StraightCodesMoveThePenAsDrawn) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<Seg> want;
    };
    const std::vector<Case> cases = {
        {"vector up", {0x14, 0}, {{0, 0, 0, -10}}},
        {"pen up then down", {2, 0x20, 1, 0x10, 0}, {{20, 0, 30, 0}}},
        {"divide and multiply", {3, 2, 0x20, 4, 4, 0x10, 0}, {{0, 0, 10, 0}, {10, 0, 30, 0}}},
        {"divide by zero ignored", {3, 0, 0x10, 0}, {{0, 0, 10, 0}}},
        {"push move pop", {5, 0x20, 6, 0x14, 0}, {{0, 0, 20, 0}, {0, 0, 0, -10}}},
        {"five pushes keep four",
         {5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 2, 6, 6, 6, 6, 6, 1, 0x14, 0},
         {{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 30, 0}, {30, 0, 40, 0}, {0, 0, 0, -10}}},
        {"pop with nothing saved", {6, 0x10, 0}, {{0, 0, 10, 0}}},
        {"one displacement", {8, 3, sb(-2), 0}, {{0, 0, 30, 20}}},
        {"displacements to 0,0",
         {9, 1, 0, 0, 1, sb(-1), 0, 0, 0, 0x10, 0},
         {{0, 0, 10, 0}, {10, 0, 10, -10}, {10, -10, 0, -10}, {0, -10, 10, -10}}},
        // The subshape starts with the pen down; the caller's pen stays up after it.
        {"subshape", {2, 7, 2, 0x10, 1, 0x10, 0}, {{0, 0, 10, 0}, {20, 0, 30, 0}}},
        {"vertical only skipped", {14, 8, 5, 5, 0x10, 0}, {{0, 0, 10, 0}}},
        {"vertical only skips a whole list", {14, 9, 1, 1, 2, 2, 0, 0, 0x10, 0}, {{0, 0, 10, 0}}},
        {"no end code", {0x10, 0x10}, {{0, 0, 10, 0}, {10, 0, 20, 0}}},
        {"operand past the end", {0x10, 8, 1}, {{0, 0, 10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        close_font_files();
        shx.reset();
        styles[0] = StyleRecord{};
        shape_file({{1, "S", c.bytes}, {2, "SUB", {0x10, 0}}});
        EXPECT_EQ(draw_one(1), c.want);
    }
}

TEST_F(Shapes, AllSixteenVectorDirections) {
    std::vector<uint8_t> bytes;
    for (int d = 0; d < 16; ++d) bytes.push_back(static_cast<uint8_t>(0x20 | d));
    bytes.push_back(0);
    shape_file({{1, "V", bytes}});
    const double dir[16][2] = {{1, 0},  {1, .5},  {1, 1},  {.5, 1},   {0, 1},   {-.5, 1},
                               {-1, 1}, {-1, .5}, {-1, 0}, {-1, -.5}, {-1, -1}, {-.5, -1},
                               {0, -1}, {.5, -1}, {1, -1}, {1, -.5}};
    std::vector<Seg> want;
    int x = 0, y = 0;
    for (auto& d : dir) {
        int nx = x + static_cast<int>(d[0] * 20), ny = y - static_cast<int>(d[1] * 20);
        want.push_back({x, y, nx, ny});
        x = nx, y = ny;
    }
    EXPECT_EQ(draw_one(1), want);
}

TEST_F(Shapes, VerticalOnlyCommandRunsForAVerticalStyle) {
    shape_file({{1, "S", {14, 8, 5, 5, 0x10, 0}}}, STYLE_VERTICAL);
    EXPECT_EQ(draw_one(1), (std::vector<Seg>{{0, 0, 50, -50}, {50, -50, 60, -50}}));
}

// Every chord end lies on the circle; the pen ends where the arc ends.
void expect_on_circle(const std::vector<Seg>& v, size_t count, double cx, double cy, double r) {
    ASSERT_GE(v.size(), count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_NEAR(std::hypot(v[i].x2 - cx, v[i].y2 - cy), r, 1.5) << i;
        EXPECT_NEAR(std::hypot(v[i].x1 - cx, v[i].y1 - cy), r, 1.5) << i;
    }
}

TEST_F(Shapes, ArcCodesDrawThroughThePlainArcAndLeaveThePenAtTheirEnd) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        double cx, cy, r;  // screen
        Seg after;         // the vector drawn after the arc (pen up arcs: the only stroke)
        bool pen_up;
    };
    const std::vector<Case> cases = {
        // Radius 1 unit from octant 0, two octants counter-clockwise: centre (-10, 0), end at
        // the top (-10, 10).
        {"octant ccw", {10, 1, 0x02, 0x10, 0}, -10, 0, 10, {-10, -10, 0, -10}, false},
        // Clockwise from octant 2 over two octants: centre (0, -10), end at (10, -10).
        {"octant cw", {10, 1, 0xA2, 0x10, 0}, 0, 10, 10, {10, 10, 20, 10}, false},
        // A full circle leaves the pen at its start.
        {"full circle", {10, 1, 0x00, 0x10, 0}, -10, 0, 10, {0, 0, 10, 0}, false},
        {"pen up arc", {2, 10, 1, 0x02, 1, 0x10, 0}, -10, 0, 10, {-10, -10, 0, -10}, true},
        // A quarter from octant 0 with no offsets: end at the top of the circle.
        {"fractional", {11, 0, 0, 0, 1, 0x02, 0x10, 0}, -10, 0, 10, {-10, -10, 0, -10}, false},
        // A half circle bulge to (2, 0) units: the arc below the chord, centre (10, 0).
        {"bulge", {12, 2, 0, sb(-127), 0x10, 0}, 10, 0, 10, {20, 0, 30, 0}, false},
        {"bulges", {13, 2, 0, 127, 0, 0, 0x10, 0}, 10, 0, 10, {20, 0, 30, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        close_font_files();
        shx.reset();
        styles[0] = StyleRecord{};
        shape_file({{1, "S", c.bytes}});
        std::vector<Seg> v = draw_one(1);
        ASSERT_FALSE(v.empty());
        if (c.pen_up) {
            EXPECT_EQ(v.size(), 1u);
        } else {
            EXPECT_GE(v.size(), 3u);
            expect_on_circle(v, v.size() - 1, c.cx, c.cy, c.r);
        }
        Seg got = last(v);
        EXPECT_NEAR(got.x1, c.after.x1, 1);
        EXPECT_NEAR(got.y1, c.after.y1, 1);
    }
}

TEST_F(Shapes, ExtrusionTurnsStrokesAndArcsOnce) {
    // Extrusion (0, 0, -1) mirrors x. The arc drawer must not apply it a second time, nor the
    // elevation, which the frame already carries.
    shape_file({{1, "S", {10, 1, 0x02, 0x10, 0}}});
    current_entity.has_extrusion = 1;
    current_entity.entity_extrusion = {0, 0, -1};
    current_entity.entity_elevation = 5;
    std::vector<Seg> v = draw_one(1);
    ASSERT_GE(v.size(), 3u);
    expect_on_circle(v, v.size() - 1, 10, 0, 10);
    EXPECT_EQ(last(v), (Seg{10, -10, 0, -10}));
    EXPECT_EQ(current_entity.has_extrusion, 1);  // given back after the text
    EXPECT_EQ(current_entity.entity_elevation, 5);
}

// With linetypes on, a bulge arc is drawn as a polyline's arc is (dashed by the text's
// linetype); octant and fractional arcs stay plain.
TEST_F(Shapes, OnlyBulgeArcsTakeTheLinetype) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool dashed;
    };
    const std::vector<Case> cases = {
        {"octant", {10, 10, 0x04, 0}, false},
        {"fractional", {11, 0, 0, 0, 10, 0x04, 0}, false},
        {"bulge", {12, 20, 0, 127, 0}, true},
        {"bulges", {13, 20, 0, 127, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        close_font_files();
        shx.reset();
        styles[0] = StyleRecord{};
        shape_file({{1, "S", c.bytes}});
        use_pattern({0.5, -0.5}, 10);
        render.linetypes_enabled = 0;
        select_line_ops();
        const std::vector<Seg> plain = draw_one(1);
        render.linetypes_enabled = 1;
        select_line_ops();
        const std::vector<Seg> styled = draw_one(1);
        ASSERT_FALSE(plain.empty());
        if (c.dashed) {
            EXPECT_GT(styled.size(), 2 * plain.size());  // a half circle of 31 patterns
        } else {
            EXPECT_EQ(styled, plain);
        }
    }
}

TEST_F(Shapes, SelfCallingSubshapesEndWithoutRecursingOn) {
    shape_file({{1, "LOOP", {0x10, 7, 1, 7, 1, 0}}});
    std::vector<Seg> v = draw_one(1, 0.001);
    EXPECT_GT(v.size(), 8u);
    EXPECT_LT(v.size(), 1000u);
}

// A text font of vector unit height/10 with one shape per code the tests draw.
void escape_font(TextTest& t) {
    ShxWriter w = ShxWriter::text_font("ESC", 10);
    w.add(32, "SPACE", {2, 0x10, 0});
    w.add(65, "A", {0x14, 2, 0x10, 0});
    w.add(123, "BRACE", {0x24, 2, 0x10, 0});
    w.add(127, "DEG", {0x34, 2, 0x10, 0});
    t.write_file("c/ESC.SHX", w.build());
    t.use_font(0, "ESC");
}

TEST_F(Text, ShapeEscapesSelectCodes) {
    escape_font(*this);
    struct Case {
        const char* text;
        std::vector<Seg> want;  // unit 10 px
    };
    const std::vector<Case> cases = {
        {"%%d", {{0, 0, 0, -30}}},
        {"%%D", {{0, 0, 0, -30}}},
        {"%%123", {{0, 0, 0, -20}}},
        {"%%999A", {{10, 0, 10, -10}}},  // 32, a space
        {"ZA", {{0, 0, 0, -10}}},        // undefined: skipped, the pen stays
        {"%%xA", {{0, 0, 0, -10}}},      // an unknown letter: code 0, not drawn
        {"%%", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        recorded.clear();
        draw_text_shapes(1, 0, 0, 0, 100, c.text, 0, 1, 0, 0);
        EXPECT_EQ(recorded, c.want);
    }
}

std::vector<Seg> plain(TextTest&, const char* text, uint8_t generation = 0) {
    recorded.clear();
    draw_text_plain(1, 0, 0, 0, 60, text, 0, 1, generation, 0);  // 10 px per font unit
    return recorded;
}

TEST_F(Text, PlainEscapesSelectGlyphs) {
    EXPECT_EQ(plain(*this, "%%d"), plain(*this, "\x7f"));
    EXPECT_EQ(plain(*this, "%%P"), plain(*this, "\x80"));
    EXPECT_EQ(plain(*this, "%%c"), plain(*this, "\x81"));
    EXPECT_EQ(plain(*this, "%%123"), plain(*this, "{"));
    EXPECT_EQ(plain(*this, "%%999-"), plain(*this, " -"));
    EXPECT_EQ(plain(*this, "%%o-"), plain(*this, " -"));
    EXPECT_EQ(plain(*this, "%%%"), plain(*this, "%"));
    EXPECT_EQ(plain(*this, "\xC8-"), plain(*this, " -"));  // beyond the table: a blank
    EXPECT_FALSE(plain(*this, "%%d").empty());
}

TEST_F(Text, PlainGlyphPlacementAndAdvance) {
    // "-" is (0,7)-(4,7), advance 4 + 2: the second starts 6 units on.
    EXPECT_EQ(plain(*this, "--"), (std::vector<Seg>{{0, -30, 40, -30}, {60, -30, 100, -30}}));
    // A blank advances 4 + 2 units.
    EXPECT_EQ(plain(*this, " -"), (std::vector<Seg>{{60, -30, 100, -30}}));
}

TEST_F(Text, BackwardsRunsLeftAndUpsideDownHangsBelow) {
    for (uint8_t gen : {0, 2, 4, 6}) {
        SCOPED_TRACE(int(gen));
        std::vector<Seg> v = plain(*this, "AW", gen);
        ASSERT_FALSE(v.empty());
        for (const Seg& s : v) {
            for (int x : {s.x1, s.x2}) {
                if (gen & 2) {
                    EXPECT_LE(x, 0);
                } else {
                    EXPECT_GE(x, 0);
                }
            }
            for (int y : {s.y1, s.y2}) {  // screen y is the negated drawing y
                if (gen & 4) {
                    EXPECT_GE(y, 0);
                } else {
                    EXPECT_LE(y, 0);
                }
            }
        }
    }
}

TEST_F(Text, SmallTextIsDrawnAsOneBaselineLine) {
    write_file("c/TF.SHX", ShxWriter::text_font("TF", 6).add(65, "A", {0x14, 0x10, 0}).build());
    use_font(0, "TF");
    shape_file({{65, "A", {0x14, 0x10, 0}}});  // a shape file as style 1
    std::snprintf(styles[1].font_name, sizeof styles[1].font_name, "SHAPES");
    use_font(0, "TF");
    styles[1].values[0] = 1;
    struct Case {
        const char* name;
        uint8_t style;
        bool shapes;
        double height;
        std::vector<Seg> want;  // empty: drawn as characters
    };
    const std::vector<Case> cases = {
        {"text font at 4 px", 0, true, 4, {{0, 0, 12, 0}}},
        {"text font at 4.5 px", 0, true, 4.5, {}},
        // The height is compared unrounded: just below the limit is below it.
        {"text font just below 4.5 px", 0, true, 4.4999999, {{0, 0, 13, 0}}},
        {"shape file never", 1, true, 1, {}},
        {"built-in at 3.6 px", 0, false, 3.6, {{0, 0, 7, 0}}},  // 4 units of 0.6 px each
        {"built-in at 4.2 px", 0, false, 4.2, {}},
        {"built-in at 3.9 px", 0, false, 3.9, {}},
        {"built-in just below 3.9 px", 0, false, 3.8999999, {{0, 0, 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.clear();
        if (c.shapes) {
            draw_text_shapes(1, 0, 0, 0, c.height, "AAA", 0, 1, 0, c.style);
        } else {
            draw_text_plain(1, 0, 0, 0, c.height, "AAA", 0, 1, 0, c.style);
        }
        if (c.want.empty()) {
            EXPECT_GT(recorded.size(), 1u);
        } else {
            EXPECT_EQ(recorded, c.want);
        }
    }
}

TEST_F(Text, ZeroOrMissingNumbersDrawNothingOrUnitWidth) {
    EXPECT_TRUE(plain(*this, "").empty());
    recorded.clear();
    draw_text_plain(1, 0, 0, 0, 0, "A", 0, 1, 0, 0);
    draw_text_plain(1, 0, 0, 0, NAN, "A", 0, 1, 0, 0);
    EXPECT_TRUE(recorded.empty());
    draw_text_plain(1, 0, 0, 0, 60, "-", 0, 0, 0, 0);  // width factor 0 taken as 1
    EXPECT_EQ(recorded, (std::vector<Seg>{{0, -30, 40, -30}}));
    EXPECT_EQ(insert_top->parent, nullptr);  // the frames were popped
}

TEST_F(Text, ThicknessGivesEachStrokeItsSides) {
    Viewport& vp = viewport_now();
    vp.has_view_direction = 1;
    vp.view_direction = {1, -1, 1};
    set_up_view();
    current_entity.has_thickness = 1;
    current_entity.entity_thickness = 20;
    EXPECT_EQ(plain(*this, "-").size(), 4u);  // the stroke, two sides and the top
    current_entity.has_thickness = 0;
    EXPECT_EQ(plain(*this, "-").size(), 1u);
}

TEST_F(Text, BuiltInFontKeepsTheGivenGlyphs) {
    struct Case {
        int code;
        std::vector<StrokeRecord> want;
    };
    auto L = [](int a, int b, int c, int d) {
        return StrokeRecord{STROKE_LINE, int8_t(a), int8_t(b), int8_t(c), int8_t(d)};
    };
    auto T = [](int a, int b) { return StrokeRecord{STROKE_TO, int8_t(a), int8_t(b), 0, 0}; };
    auto E = [](int w) { return StrokeRecord{STROKE_END, int8_t(w), 0, 0, 0}; };
    const std::vector<Case> cases = {
        {65, {L(0, 4, 0, 6), T(2, 10), T(4, 6), T(4, 4), L(0, 6, 4, 6), E(4)}},
        {48,
         {L(0, 5, 0, 9), T(1, 10), T(2, 10), T(3, 9), T(3, 5), T(2, 4), T(1, 4), T(0, 5), E(3)}},
        {103,
         {L(0, 3, 1, 2), T(3, 2), T(4, 3), T(4, 7), T(3, 8), T(1, 8), T(0, 7), T(0, 5), T(1, 4),
          T(4, 4), E(4)}},
        {127, {L(0, 9, 1, 10), T(2, 9), T(1, 8), T(0, 9), E(2)}},
        {128, {L(2, 10, 2, 6), L(0, 8, 4, 8), L(0, 5, 4, 5), E(4)}},
        {129,
         {L(0, 6, 0, 8), T(1, 9), T(3, 9), T(4, 8), T(4, 6), T(3, 5), T(1, 5), T(0, 6),
          L(0, 4, 4, 10), E(4)}},
    };
    auto same = [](const StrokeRecord& a, const StrokeRecord& b) {
        return a.op == b.op && a.a == b.a && a.b == b.b &&
               (a.op != STROKE_LINE || (a.c == b.c && a.d == b.d));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const StrokeRecord* r = stroke_glyph(c.code);
        for (const StrokeRecord& w : c.want) {
            EXPECT_TRUE(same(*r++, w));
        }
    }
    // Blanks, and every other glyph drawn inside the grid.
    for (int code = 32; code <= 157; ++code) {
        SCOPED_TRACE(code);
        bool blank = code == 32 || (code >= 130 && code <= 133) || (code >= 135 && code <= 142) ||
                     code == 144 || (code >= 147 && code <= 154) || code == 156;
        const StrokeRecord* r = stroke_glyph(code);
        int strokes = 0;
        for (; r->op != STROKE_END; ++r, ++strokes) {
            EXPECT_TRUE(r->a >= 0 && r->a <= 6 && r->b >= 2 && r->b <= 11);
            if (r->op == STROKE_LINE) {
                EXPECT_TRUE(r->c >= 0 && r->c <= 6 && r->d >= 2 && r->d <= 11);
            }
        }
        EXPECT_EQ(strokes == 0, blank);
        if (blank) {
            EXPECT_EQ(r->a, STROKE_BLANK_ADVANCE);
        }
    }
}

TEST_F(Text, CorpusFontDrawsNarrowAndWideLetters) {
    const std::vector<uint8_t> real = corpus_bytes("shx/zamtmn__zcad/cad/fonts/debug.shx");
    if (real.empty())
        GTEST_SKIP() << "needs the shared corpus beside the checkout: no " << VIRDA_CORPUS_DIR
                     << "/shx/zamtmn__zcad/cad/fonts/debug.shx";
    write_file("c/DEBUG.SHX", real);
    use_font(0, "DEBUG");
    auto width = [&](const char* text) {
        recorded.clear();
        draw_text_shapes(1, 0, 0, 0, 100, text, 0, 1, 0, 0);
        EXPECT_GT(recorded.size(), 0u) << text;
        int lo = 30000, hi = -30000;
        for (const Seg& s : recorded)
            lo = std::min({lo, s.x1, s.x2}), hi = std::max({hi, s.x1, s.x2});
        return hi - lo;
    };
    int i = width("i"), w = width("W");
    EXPECT_GT(w, 2 * i);
    EXPECT_GT(w, 30);  // a capital of height 100 px
    EXPECT_EQ(shx.is_text_font[0], 1);
}

}  // namespace
}  // namespace virda

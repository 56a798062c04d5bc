// Polylines through the walk: thin, wide and curved segments, mitred joins (also at the first
// vertex of a closed polyline), meshes, and sequences that are cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "dwg/polylines.h"
#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

constexpr int WHITE = 15;

struct Pt {
    double x, y;  // drawing units
};

class Polylines : public ReaderMachine {
  protected:
    // The lines drawn in the entity's colour (the background drawing passes colour 0).
    static Lines coloured(const Lines& all) {
        Lines out;
        for (const DrawnLine& l : all)
            if (l.colour != 0) out.push_back(l);
        return out;
    }
    static bool near(int px, int py, Pt p) {
        return std::abs(px - p.x) <= 1 && std::abs((BOTTOM - py) - p.y) <= 1;
    }
    static bool has_point(const Lines& lines, Pt p) {
        return std::any_of(lines.begin(), lines.end(), [&](const DrawnLine& l) {
            return near(l.x1, l.y1, p) || near(l.x2, l.y2, p);
        });
    }
    static bool has_line(const Lines& lines, Pt a, Pt b) {
        return std::any_of(lines.begin(), lines.end(), [&](const DrawnLine& l) {
            return (near(l.x1, l.y1, a) && near(l.x2, l.y2, b)) ||
                   (near(l.x1, l.y1, b) && near(l.x2, l.y2, a));
        });
    }
    static bool ends_within(const Lines& lines, const std::vector<Pt>& allowed) {
        for (const DrawnLine& l : lines) {
            auto ok = [&](int x, int y) {
                return std::any_of(allowed.begin(), allowed.end(),
                                   [&](Pt p) { return near(x, y, p); });
            };
            if (!ok(l.x1, l.y1) || !ok(l.x2, l.y2)) return false;
        }
        return !lines.empty();
    }
};

TEST_F(Polylines, ClosedWideRectangleIsMitredAtEveryVertex) {
    DwgWriter w("AC1006");
    w.polyline_with({{100, 100}, {200, 100}, {200, 200}, {100, 200}},
                    {.flags = 1, .start_width = 10, .end_width = 10});
    const Lines all = walked(w);
    const Lines lines = coloured(all);
    const std::vector<Pt> mitres = {{95, 95},   {205, 95},  {205, 205}, {95, 205},
                                    {105, 105}, {195, 105}, {195, 195}, {105, 195}};
    EXPECT_TRUE(ends_within(lines, mitres)) << "no square end anywhere";
    // The first segment, redrawn at the end, with both of its joins.
    EXPECT_TRUE(has_line(lines, {95, 95}, {205, 95}));
    EXPECT_TRUE(has_line(lines, {105, 105}, {195, 105}));
    EXPECT_TRUE(has_line(lines, {95, 205}, {95, 95})) << "the closing segment";
    EXPECT_LT(lines.size(), all.size()) << "the first segment went first in the background";
    EXPECT_EQ(all.back().colour, WHITE);
}

// The first segment of a closed polyline goes first in the background pen; the walk leaves
// the default pen behind. Both depend on dark vectors on a light background.
TEST_F(Polylines, BackgroundDrawingAndPenFollowTheBackground) {
    struct Case {
        bool dark;
        int background_pen, colour, pen_after;
    };
    for (const Case& k : {Case{false, 0, WHITE, 7}, Case{true, 7, 0, 0}}) {
        SCOPED_TRACE(k.dark);
        display_state.dark_on_light = k.dark;
        DwgWriter w("AC1006");
        w.polyline_with({{100, 100}, {200, 100}, {200, 200}}, {.flags = 1});
        const Lines all = walked(w);
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all.front(),
                  (DrawnLine{100, BOTTOM - 100, 200, BOTTOM - 100, 0, k.background_pen}));
        EXPECT_EQ(all.back(),
                  (DrawnLine{100, BOTTOM - 100, 200, BOTTOM - 100, k.colour, k.colour}));
        EXPECT_EQ(kit::current_port()->pen_colour, k.pen_after);
    }
}

TEST_F(Polylines, CurvedFirstSegmentMeetsTheStraightClosingOne) {
    DwgWriter w("AC1006");
    // A half circle below (100,100)-(200,100), then straight to (150,200) and back.
    w.polyline_with({{100, 100, 1}, {200, 100}, {150, 200}},
                    {.flags = 1, .start_width = 10, .end_width = 10});
    const Lines lines = coloured(walked(w));
    ASSERT_GE(lines.size(), 4u);
    // Drawn last: the closing segment from the first vertex, its start on the arc's radial
    // line there (y = 100), not square to its own direction.
    const DrawnLine start_side = lines[lines.size() - 2];     // start-right to start-left
    const double half = 5 * std::hypot(50.0, 100.0) / 100.0;  // 5.59 along y = 100
    EXPECT_TRUE(near(start_side.x1, start_side.y1, {100 - half, 100}) ||
                near(start_side.x1, start_side.y1, {100 + half, 100}))
        << start_side;
    EXPECT_TRUE(near(start_side.x2, start_side.y2, {100 - half, 100}) ||
                near(start_side.x2, start_side.y2, {100 + half, 100}))
        << start_side;
    // The arc itself was drawn in colour: something reaches its lowest band near y = 45..55.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const DrawnLine& l) {
        return BOTTOM - l.y1 < 56 && BOTTOM - l.y1 > 44;
    }));
}

// A wide curved first segment and a thin closing one: the closing segment has no corners to
// keep, so it is redrawn thin from the first vertex, not wide towards corners never computed
// (which stood at the origin).
TEST_F(Polylines, AThinClosingSegmentAfterAWideCurvedFirstOneStaysThin) {
    DwgWriter w("AC1006");
    w.polyline_with({{100, 100, 1, 10, 10}, {200, 100}, {150, 200, 0, 0, 0}},
                    {.flags = 1, .start_width = 10, .end_width = 10});
    const Lines lines = coloured(walked(w));
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(has_point(lines, {0, 0})) << "a line to the origin";
    EXPECT_TRUE(has_line(lines, {100, 100}, {150, 200})) << "the thin closing segment";
}

TEST_F(Polylines, MeshClosedInBothDirectionsDrawsEveryGridLine) {
    DwgWriter w("AC1006");
    const int M = 3, N = 4;
    w.polyline({.flags = 0x10 | 0x01 | 0x20, .m_count = M, .n_count = N});
    for (int i = 0; i < M; ++i)
        for (int j = 0; j < N; ++j) w.vertex({100.0 + 20 * j, 100.0 + 20 * i, 0}, {.mesh = true});
    w.end_sequence();
    auto at = [](int i, int j) { return Pt{100.0 + 20 * j, 100.0 + 20 * i}; };
    Lines lines = walked(w);
    std::vector<std::pair<Pt, Pt>> want;
    for (int i = 0; i < M; ++i) {
        for (int j = 0; j + 1 < N; ++j) want.push_back({at(i, j), at(i, j + 1)});
        want.push_back({at(i, 0), at(i, N - 1)});  // closed in N
    }
    for (int j = 0; j < N; ++j) {
        for (int i = 0; i + 1 < M; ++i) want.push_back({at(i, j), at(i + 1, j)});
        want.push_back({at(0, j), at(M - 1, j)});  // closed in M
    }
    EXPECT_EQ(lines.size(), want.size());
    for (auto [a, b] : want)
        EXPECT_TRUE(has_line(lines, a, b)) << a.x << "," << a.y << " " << b.x << "," << b.y;
}

TEST_F(Polylines, SegmentsJoinsAndCutShortSequences) {
    struct Case {
        const char* name;
        std::function<void(DwgWriter&)> build;
        std::vector<Pt> present;  // end points that must be drawn
        std::vector<Pt> absent;   // and ones that must not
        size_t lines = 0;         // when not 0, exactly this many lines
    };
    const PolylineOptions wide{.start_width = 10, .end_width = 10};
    const std::vector<PolyVertex> ell = {{100, 100}, {200, 100}, {200, 200}};
    const Case cases[] = {
        {"thin, open",
         [](DwgWriter& w) {
             w.polyline_with({{100, 100}, {200, 100}, {200, 200}});
         },
         {{100, 100}, {200, 100}, {200, 200}},
         {},
         2},
        {"default width where the vertex has none",
         [&](DwgWriter& w) {
             w.polyline_with({{100, 100}, {200, 100}}, wide);
         },
         {{100, 95}, {200, 95}, {100, 105}, {200, 105}},
         {},
         4},
        {"the vertex's own widths",
         [](DwgWriter& w) {
             w.polyline_with({{100, 100, 0, 20.0, 0.0}, {200, 100}},
                             {.start_width = 10, .end_width = 10});
         },
         {{100, 90}, {100, 110}, {200, 100}},
         {{100, 95}},
         4},
        {"an open L mitred at its turn",
         [&](DwgWriter& w) { w.polyline_with(ell, wide); },
         {{205, 95}, {195, 105}},
         {{200, 95}, {200, 105}}},
        {"a dashed linetype is never mitred",
         [&](DwgWriter& w) {
             w.add_linetype("DASHED", {0.5, -0.25});
             w.polyline_with(ell, wide, {.linetype = 1});
         },
         {{200, 95}, {200, 105}},
         {{205, 95}, {195, 105}}},
        {"turning back sharply: square ends",
         [&](DwgWriter& w) {
             w.polyline_with({{100, 100}, {200, 100}, {100, 110}}, wide);
         },
         {{200, 95}, {200, 105}},
         {}},
        {"half circle, positive bulge: below the chord",
         [](DwgWriter& w) {
             w.polyline_with({{100, 100, 1}, {200, 100}});
         },
         {{100, 100}, {200, 100}, {150, 50}},
         {{150, 150}}},
        {"half circle, negative bulge: above",
         [](DwgWriter& w) {
             w.polyline_with({{100, 100, -1}, {200, 100}});
         },
         {{100, 100}, {200, 100}, {150, 150}},
         {{150, 50}}},
        {"spline frame points are skipped",
         [](DwgWriter& w) {
             w.polyline();
             w.vertex({100, 100, 0});
             w.vertex({300, 300, 0}, {.flags = 0x10});
             w.vertex({200, 100, 0});
             w.end_sequence();
         },
         {{100, 100}, {200, 100}},
         {{300, 300}},
         1},
        {"on a layer that is off",
         [](DwgWriter& w) {
             w.polyline_with({{100, 100}, {200, 100}}, {}, {.layer = w.add_layer("OFF", -1)});
         },
         {},
         {},
         0},
        {"vertices without a polyline draw nothing",
         [](DwgWriter& w) {
             w.vertex({100, 100, 0});
             w.vertex({200, 100, 0});
             w.vertex({200, 200, 0});
             w.end_sequence();
         },
         {},
         {},
         0},
        {"no end of sequence: finished when the walk ends",
         [](DwgWriter& w) {
             w.polyline();
             w.vertex({100, 100, 0});
             w.vertex({200, 100, 0});
         },
         {{100, 100}, {200, 100}},
         {},
         1},
        {"no end of sequence: finished when the next polyline begins",
         [](DwgWriter& w) {
             w.polyline();
             w.vertex({100, 100, 0});
             w.vertex({200, 100, 0});
             w.polyline_with({{300, 300}, {400, 300}});
         },
         {{100, 100}, {200, 100}, {300, 300}, {400, 300}},
         {},
         2},
        {"closed with two vertices: there and back",
         [](DwgWriter& w) {
             w.polyline_with({{100, 100}, {200, 100}}, {.flags = 1});
         },
         {{100, 100}, {200, 100}},
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1006");
        k.build(w);
        w.line({1, 2, 0}, {3, 4, 0});
        Lines lines = walked(w);
        // The stream is still in step after the polyline (a polyline cut short is finished
        // when the walk ends, after the line).
        EXPECT_EQ(std::erase(lines, line(1, 2, 3, 4, WHITE)), 1u);
        if (k.lines) {
            EXPECT_EQ(lines.size(), k.lines);
        } else if (k.present.empty()) {
            EXPECT_TRUE(lines.empty());
        }
        for (Pt p : k.present) EXPECT_TRUE(has_point(lines, p)) << p.x << "," << p.y;
        for (Pt p : k.absent) EXPECT_FALSE(has_point(lines, p)) << p.x << "," << p.y;
    }
}

// Whatever came before a polyline (stray vertices, one cut short, a mesh, a closed wide
// one), it draws what it draws alone: no state of an earlier sequence carries over.
TEST_F(Polylines, APolylineDrawsTheSameWhateverCameBefore) {
    using Build = std::function<void(DwgWriter&)>;
    const PolylineOptions wide{.start_width = 6, .end_width = 8};
    const Build befores[] = {
        [](DwgWriter&) {},
        [](DwgWriter& w) {
            w.vertex({10, 10, 0}, {.start_width = 4, .bulge = 0.5});
            w.vertex({50, 10, 0});
            w.end_sequence();
        },
        [&](DwgWriter& w) {
            w.polyline(wide);
            w.vertex({10, 20, 0}, {.bulge = -0.3});
            w.vertex({60, 20, 0});
            w.vertex({60, 70, 0});
        },
        [](DwgWriter& w) {
            w.polyline({.flags = 0x10 | 0x01 | 0x20, .m_count = 2, .n_count = 3});
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 3; ++j)
                    w.vertex({10.0 + 15 * j, 80.0 + 15 * i, 0}, {.mesh = true});
            w.end_sequence();
        },
        [&](DwgWriter& w) {
            w.polyline_with({{20, 150, 0.4}, {90, 150}, {90, 200, 0, 2.0, 12.0}, {20, 200}},
                            {.flags = 1, .start_width = 5, .end_width = 5});
        },
    };
    const Build targets[] = {
        [](DwgWriter& w) {
            w.polyline_with({{300, 300, 0.4}, {380, 300}, {380, 360}, {300, 360}}, {.flags = 1});
        },
        [&](DwgWriter& w) {
            w.polyline_with({{300, 100, -0.7}, {400, 120}, {420, 200}, {330, 220}},
                            {.flags = 1, .start_width = 6, .end_width = 6});
        },
        [](DwgWriter& w) {
            w.polyline_with({{300, 400}, {350, 420, 1}, {400, 400}});
        },
    };
    for (size_t t = 0; t < std::size(targets); ++t) {
        for (size_t b = 0; b < std::size(befores); ++b) {
            SCOPED_TRACE(testing::Message() << "target " << t << " after " << b);
            DwgWriter first("AC1006"), alone("AC1006"), both("AC1006");
            befores[b](first);
            targets[t](alone);
            befores[b](both);
            targets[t](both);
            Lines want = walked(first);
            const Lines target = walked(alone);
            want.insert(want.end(), target.begin(), target.end());
            EXPECT_EQ(walked(both), want);
        }
    }
}

TEST(PolylineAngles, DirectionsAndTurns) {
    constexpr double PI = 3.141592653589793;
    EXPECT_DOUBLE_EQ(direction_angle(0, 0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(direction_angle(0, 0, 0, -1), 1.5 * PI);
    EXPECT_DOUBLE_EQ(direction_angle(2, 2, 2, 2), 0) << "coincident points";
    // A rounding error just past -1 is absorbed: still the opposite direction.
    EXPECT_NEAR(direction_angle(0, 0, -1, 1e-300), PI, 1e-12);
    EXPECT_DOUBLE_EQ(turn_angle(0, 0), 0);
    EXPECT_NEAR(turn_angle(0.1, 2 * PI - 0.1), 0.2, 1e-12) << "across the zero direction";
    EXPECT_NEAR(turn_angle(0, PI), PI, 1e-12);
}

}  // namespace
}  // namespace virda::test

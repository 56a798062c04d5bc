#include "render/lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/view.h"
#include "geometry/viewport.h"
#include "render/draw_ops.h"
#include "render/entity_attributes.h"
#include "render/fill.h"
#include "render/render_state.h"
#include "render/render_tables.h"
#include "services/shell_state.h"

namespace virda {

namespace {

// s + trunc(offset), kept inside the 32-bit plane (only a far-off point of a damaged
// pattern gets there; clipping removes it anyway).
int32_t offset_coord(int32_t s, double offset) {
    if (std::isnan(offset)) return s;
    const double v = static_cast<double>(s) + std::trunc(offset);
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(v);
}

struct Pt {
    int32_t x, y;
};

// One side of a patterned line: its start point and its step per repetition.
struct Side {
    Pt s;
    double ux, uy;
    Pt at(double a) const { return {offset_coord(s.x, a * ux), offset_coord(s.y, a * uy)}; }
};

Side make_side(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double n) {
    return {{x1, y1}, (static_cast<double>(x2) - x1) / n, (static_cast<double>(y2) - y1) / n};
}

void solid(Pt a, Pt b, int16_t colour) {
    draw_ops.draw_line_solid(a.x, a.y, b.x, b.y, colour);
}

void piece_with_edge(Pt a, Pt b, int16_t colour) {
    solid(a, b, colour);
    if (current_entity.has_thickness) draw_thickness_edge(a.x, a.y, b.x, b.y, colour);
}

// The positions (in repetitions, measured from the start) at which side s is inside the
// viewport grown by margin pixels: [t0, t1], empty when t0 > t1.
void visible_range(const Side& s, double margin, double& t0, double& t1) {
    const Viewport& vp = viewport_now();
    t0 = -std::numeric_limits<double>::infinity();
    t1 = std::numeric_limits<double>::infinity();
    auto slab = [&](double p, double u, double lo, double hi) {
        if (u == 0) {
            if (p < lo || p > hi) t0 = 1, t1 = 0;
            return;
        }
        double a = (lo - p) / u, b = (hi - p) / u;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    };
    slab(s.s.x, s.ux, vp.clip_left - margin, vp.clip_right + margin);
    slab(s.s.y, s.uy, vp.clip_top - margin, vp.clip_bottom + margin);
}

// The repetitions of a pattern walk worth walking: all of them when there are few; else only
// those near the viewport. Returns 0 when the visible part holds more repetitions than the
// screen can show (the caller then draws solid).
struct RepetitionPlan {
    int64_t count = 0;  // full repetitions, trunc(n)
    int64_t first = 1;  // the first of the repetitions 1.. that is walked
    int64_t last = 0;   // the last walked (inclusive)
};

int plan_repetitions(const LinetypeRecord& lt, double n, double a0, const Side* sides,
                     int side_count, RepetitionPlan& plan) {
    if (!(n < 9e18)) return 0;
    plan.count = static_cast<int64_t>(n);
    plan.first = 1;
    plan.last = plan.count - 1;
    if (plan.count <= DASH_VISIBLE_LIMIT) return 1;

    const int k = std::min<int>(lt.dash_count, LINETYPE_MAX_DASHES);
    double total = 0, after_first = a0;
    for (int j = 0; j < k; ++j) total += std::fabs(lt.dashes[j]);
    for (int j = 1; j < k; ++j) after_first += std::fabs(lt.dashes[j]);
    if (!(total > 0) || !std::isfinite(total)) return 0;

    const double margin = std::abs(static_cast<double>(render.thickness_dx)) +
                          std::abs(static_cast<double>(render.thickness_dy)) + 2;
    double t0 = std::numeric_limits<double>::infinity();
    double t1 = -t0;
    for (int i = 0; i < side_count; ++i) {
        double a, b;
        visible_range(sides[i], margin, a, b);
        if (a > b) continue;
        t0 = std::min(t0, a);
        t1 = std::max(t1, b);
    }
    if (t0 > t1) {  // nothing of the middle is near the viewport
        plan.first = plan.count;
        plan.last = plan.count - 1;
        return 1;
    }
    // Repetition r >= 1 covers [after_first + (r - 1) * total, after_first + r * total].
    const double lo = std::floor((t0 - after_first) / total);
    const double hi = std::ceil((t1 - after_first) / total) + 1;
    plan.first = static_cast<int64_t>(std::clamp(lo, 1.0, static_cast<double>(plan.count)));
    plan.last = static_cast<int64_t>(std::clamp(hi, 0.0, static_cast<double>(plan.count - 1)));
    return plan.last - plan.first + 1 <= DASH_VISIBLE_LIMIT;
}

// The walk over the full repetitions shared by the single line and the wide segment: calls
// piece(from, to) for every dash or dot element (positions in repetitions) and returns the
// position where the last repetition ends.
template <class Piece>
double walk_repetitions(const LinetypeRecord& lt, double a0, const RepetitionPlan& plan,
                        Piece piece) {
    const int k = std::min<int>(lt.dash_count, LINETYPE_MAX_DASHES);
    const double* d = lt.dashes;
    double a = a0;
    auto element = [&](int j) {
        if (d[j] < 0) {
            a -= d[j];
        } else {
            const double from = a;
            a += d[j];
            piece(from, a);
        }
    };
    if (plan.count < 1) return a;
    for (int j = 1; j < k; ++j) element(j);
    if (plan.first > 1 && plan.first <= plan.last) {
        double total = 0;
        for (int j = 0; j < k; ++j) total += std::fabs(d[j]);
        a += static_cast<double>(plan.first - 1) * total;
    }
    for (int64_t r = plan.first; r <= plan.last; ++r) {
        for (int j = 0; j < k; ++j) element(j);
    }
    if (plan.last < plan.count - 1) {
        double total = 0;
        for (int j = 0; j < k; ++j) total += std::fabs(d[j]);
        // From the end of the walked part to the end of the last repetition.
        const int64_t done = plan.first <= plan.last ? plan.last : 0;
        a += static_cast<double>(plan.count - 1 - done) * total;
    }
    return a;
}

int linetype_query(double* pattern_pixels, double* unit_length) {
    if (!render.linetypes_enabled || current_entity.entity_linetype == 0) return 0;
    const LinetypeRecord* lt = current_linetype();
    if (!lt) return 0;
    *pattern_pixels = lt->pattern_pixels;
    *unit_length = lt->unit_length;
    return 1;
}

}  // namespace

LinetypeRecord* current_linetype() {
    if (!render_tables.linetypes ||
        current_entity.entity_linetype >= render_tables.linetype_count) {
        return nullptr;
    }
    return &render_tables.linetypes[current_entity.entity_linetype];
}

void install_linetype_query() {
    set_linetype_query(linetype_query);
}

void prepare_linetypes() {
    if (!render_tables.linetypes) return;
    const double scale_y = viewport_now().scale_y;
    for (int i = 0; i < render_tables.linetype_count; ++i) {
        LinetypeRecord& lt = render_tables.linetypes[i];
        lt.has_dash = 0;
        lt.unit_length = lt.pattern_length * render_tables.ltscale;
        // Only scale_y enters, also where x and y scale differ.
        lt.pattern_pixels = lt.unit_length * scale_y;
        const int k = std::min<int>(lt.dash_count, LINETYPE_MAX_DASHES);
        for (int j = 0; j < k; ++j) {
            lt.dash_pixels[j] = lt.dashes[j] * lt.pattern_pixels;
            if (lt.dashes[j] > 0) lt.has_dash = 1;
        }
    }
}

void set_dash_pixels(double factor) {
    LinetypeRecord* lt = current_linetype();
    if (!lt) return;
    const int k = std::min<int>(lt->dash_count, LINETYPE_MAX_DASHES);
    for (int j = 0; j < k; ++j) lt->dash_pixels[j] = lt->dashes[j] * factor;
}

void draw_line_dashed(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour,
                      double repetitions) {
    const Pt s{x1, y1}, e{x2, y2};
    const LinetypeRecord* lt = current_linetype();
    const double n = repetitions;
    // No pattern to walk (no table, no elements): solid, as for a continuous line.
    if (!lt || lt->dash_count == 0) {
        piece_with_edge(s, e, colour);
        return;
    }
    if (!(n >= 1)) {
        if (lt->has_dash || n == 0 || std::isnan(n)) {
            piece_with_edge(s, e, colour);
        } else {
            // Dots and gaps on a line shorter than one pattern: a dot at each end.
            piece_with_edge(s, s, colour);
            piece_with_edge(e, e, colour);
        }
        return;
    }
    const double* d = lt->dashes;
    const Side side = make_side(x1, y1, x2, y2, n);
    // The leftover fraction and the first element are shared between the two ends.
    const double a0 = (d[0] + (n - std::floor(n))) / 2.0f;
    RepetitionPlan plan;
    if (!plan_repetitions(*lt, n, a0, &side, 1, plan)) {
        piece_with_edge(s, e, colour);
        return;
    }
    const bool dash_ends = lt->has_dash && d[0] != 0;
    piece_with_edge(s, dash_ends ? side.at(a0) : s, colour);
    const double a_end = walk_repetitions(*lt, a0, plan, [&](double from, double to) {
        piece_with_edge(side.at(from), side.at(to), colour);
    });
    // The last piece is added to the current point, not measured from the start.
    const Pt f = side.at(a_end);
    const Pt p{offset_coord(f.x, a0 * side.ux), offset_coord(f.y, a0 * side.uy)};
    piece_with_edge(dash_ends ? f : p, p, colour);
}

void draw_wide_segment(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                       int32_t dx, int32_t dy, int16_t colour, double repetitions) {
    const LinetypeRecord* lt = current_linetype();
    const double n = repetitions;
    if (!(n >= 1) || !lt || lt->dash_count == 0) {
        draw_quad(ax, ay, bx, by, cx, cy, dx, dy, colour);
        return;
    }
    const Side sides[2] = {make_side(ax, ay, bx, by, n), make_side(cx, cy, dx, dy, n)};
    const double a0 = (lt->dashes[0] + (n - std::floor(n))) / 2.0f;
    RepetitionPlan plan;
    if (!plan_repetitions(*lt, n, a0, sides, 2, plan)) {
        draw_quad(ax, ay, bx, by, cx, cy, dx, dy, colour);
        return;
    }
    auto quad = [&](Pt f1, Pt p1, Pt f2, Pt p2) {
        draw_quad(f1.x, f1.y, p1.x, p1.y, f2.x, f2.y, p2.x, p2.y, colour);
    };
    // No dot-only case here: both end pieces are quadrilaterals whatever the pattern.
    quad(sides[0].s, sides[0].at(a0), sides[1].s, sides[1].at(a0));
    const double a_end = walk_repetitions(*lt, a0, plan, [&](double from, double to) {
        quad(sides[0].at(from), sides[0].at(to), sides[1].at(from), sides[1].at(to));
    });
    Pt f[2], p[2];
    for (int i = 0; i < 2; ++i) {
        f[i] = sides[i].at(a_end);
        p[i] = {offset_coord(f[i].x, a0 * sides[i].ux), offset_coord(f[i].y, a0 * sides[i].uy)};
    }
    quad(f[0], p[0], f[1], p[1]);
}

void draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4, int16_t colour) {
    const bool filled =
        render.area_fills_enabled && !viewing.view_3d && !current_entity.has_extrusion;
    if (filled) fill_quad(x1, y1, x2, y2, x4, y4, x3, y3, colour);
    const Pt p1{x1, y1}, p2{x2, y2}, p3{x3, y3}, p4{x4, y4};
    if (!filled || !shell.graphics_active) {
        solid(p1, p2, colour);
        solid(p3, p4, colour);
        solid(p1, p3, colour);
        solid(p2, p4, colour);
    }
    if (current_entity.has_thickness) {
        draw_thickness_edge(x1, y1, x2, y2, colour);
        draw_thickness_edge(x3, y3, x4, y4, colour);
        draw_thickness_edge(x1, y1, x3, y3, colour);
        draw_thickness_edge(x2, y2, x4, y4, colour);
    }
}

void thickness_offset(double x, double y, double z, double bx, double by, bool with_inserts) {
    to_screen(x, y, z, with_inserts);
    render.thickness_dx = pixel_to_int32(x - bx);
    render.thickness_dy = pixel_to_int32(y - by);
}

void draw_thickness_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour) {
    const int32_t tx = render.thickness_dx, ty = render.thickness_dy;
    if (std::abs(static_cast<int64_t>(tx)) < 3 && std::abs(static_cast<int64_t>(ty)) < 3) return;
    const Pt a{x1, y1}, b{x2, y2};
    const Pt at{offset_coord(x1, tx), offset_coord(y1, ty)};
    const Pt bt{offset_coord(x2, tx), offset_coord(y2, ty)};
    solid(a, at, colour);
    solid(at, bt, colour);
    solid(bt, b, colour);
}

}  // namespace virda

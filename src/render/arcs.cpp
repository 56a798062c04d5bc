#include "render/arcs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/line.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "render/draw_ops.h"
#include "render/entity_attributes.h"
#include "render/lines.h"
#include "render/render_state.h"
#include "render/render_tables.h"
#include "render/transforms.h"

namespace virda {

namespace {

constexpr int32_t HIGH_RESOLUTION[ARC_THRESHOLD_COUNT] = {3, 5, 20, 34, 65, 140, 350};
constexpr int32_t LOW_RESOLUTION[ARC_THRESHOLD_COUNT] = {5, 13, 60, 100, 200, 600, 1000};
constexpr int CHORDS_PER_CIRCLE[ARC_THRESHOLD_COUNT + 1] = {3, 4, 9, 13, 19, 26, 39, 79};

struct Pt2 {
    double x, y;
};

Pt2 lerp(Pt2 a, Pt2 b, double f) {
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

// A point of the entity's plane on the screen: at the entity elevation, through the
// extrusion and the view.
struct Screen {
    double x, y;
    int32_t ix, iy;
};

[[gnu::noinline]] Screen to_screen_at_elevation(Pt2 p, bool with_inserts) {
    double x = p.x, y = p.y, z = current_entity.entity_elevation;
    if (current_entity.has_extrusion) entity_to_world(x, y, z);
    to_screen(x, y, z, with_inserts);
    return {x, y, pixel_to_int32(x), pixel_to_int32(y)};
}

// The window mapping of a plane point when nothing else applies (no extrusion, no inserts, no
// 3D view, no probe): to_screen's own arithmetic, without its calls at every chord end.
struct DirectMap {
    bool on = false, up = false;
    double sx = 0, sy = 0, ox = 0, oy = 0;
};

DirectMap direct_map(bool with_inserts) {
    if (current_entity.has_extrusion || with_inserts || viewing.view_3d || world_probe_set())
        return DirectMap{};
    const Viewport& vp = viewport_now();
    return DirectMap{true,
                     y_axis_upwards(),
                     vp.scale_x,
                     vp.scale_y,
                     static_cast<double>(vp.offset_x),
                     static_cast<double>(vp.offset_y)};
}

// Inline: it is asked for every chord end.
[[gnu::always_inline]] inline Screen to_screen_mapped(const DirectMap& m, Pt2 p,
                                                      bool with_inserts) {
    if (!m.on) return to_screen_at_elevation(p, with_inserts);
    const double x = m.sx * p.x - m.ox;
    const double y = m.up ? m.sy * p.y - m.oy : m.oy - m.sy * p.y;
    return {x, y, pixel_to_int32(x), pixel_to_int32(y)};
}

// With a thickness, the screen offset of its vector at p (whose screen position is s).
void thickness_at(Pt2 p, const Screen& s, bool with_inserts) {
    if (!current_entity.has_thickness) return;
    double x = p.x, y = p.y, z = current_entity.entity_elevation + current_entity.entity_thickness;
    if (current_entity.has_extrusion) entity_to_world(x, y, z);
    thickness_offset(x, y, z, s.x, s.y, with_inserts);
}

void chord(const LinePoint& a, const LinePoint& b, int16_t colour) {
    draw_ops.draw_line_solid(a.x, a.y, b.x, b.y, colour);
    if (current_entity.has_thickness) draw_thickness_edge(a.x, a.y, b.x, b.y, colour);
}

LinePoint end_of(const Screen& s) {
    return LinePoint{s.ix, s.iy};
}

void band(const Screen& o1, const Screen& o2, const Screen& i1, const Screen& i2, int16_t colour) {
    draw_quad(o1.ix, o1.iy, o2.ix, o2.iy, i1.ix, i1.iy, i2.ix, i2.iy, colour);
}

int chord_count(double radius, double sweep, bool with_inserts) {
    double r = radius * viewport_now().scale_x;
    if (with_inserts) r *= insert_scale();
    return arc_segments(pixel_to_int32(r), sweep);
}

// Chord ends are formed from their angles, so that long arcs do not gather rounding.
Pt2 on_circle(double cx, double cy, double r, double angle) {
    return {cx + r * std::cos(angle), cy + r * std::sin(angle)};
}

// The chord ends of an arc lie at the angles base + i * (sweep / n) whatever its centre and
// radius. Whole circles (base 0), the arcs of a block drawn at every insert and arcs drawn
// from a few start angles repeat these: their cosines and sines are kept for the last few
// (base, sweep, n), the same values on_circle would compute. Null when n is beyond a table.
constexpr int ANGLE_TABLE_CHORDS = CHORDS_PER_CIRCLE[ARC_THRESHOLD_COUNT] + 1;
constexpr int ANGLE_TABLES = 64;

struct ArcAngles {
    double base = 0, sweep = 0;
    int n = 0;
    double cos[ANGLE_TABLE_CHORDS + 1], sin[ANGLE_TABLE_CHORDS + 1];
};

const ArcAngles* arc_angles(double base, double sweep, int n) {
    // Sets of four tables, filled in turn: a few keys that share a set do not push
    // each other out at every arc.
    constexpr int WAYS = 4, SETS = ANGLE_TABLES / WAYS;
    static ArcAngles tables[ANGLE_TABLES];
    static uint8_t next_way[SETS];
    if (n < 1 || n > ANGLE_TABLE_CHORDS) return nullptr;
    uint64_t b, w;
    std::memcpy(&b, &base, sizeof b);
    std::memcpy(&w, &sweep, sizeof w);
    uint64_t key = b ^ (w * 0x94D049BB133111EBu) ^ static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15u;
    key ^= key >> 31;
    key *= 0xBF58476D1CE4E5B9u;
    const unsigned set = static_cast<unsigned>(key >> 40) % SETS;
    ArcAngles* ways = &tables[set * WAYS];
    for (int i = 0; i < WAYS; ++i)
        if (ways[i].n == n && ways[i].base == base && ways[i].sweep == sweep) return &ways[i];
    ArcAngles& t = ways[next_way[set]++ % WAYS];
    const double delta = sweep / n;
    t.cos[0] = std::cos(base);
    t.sin[0] = std::sin(base);
    for (int i = 1; i <= n; ++i) {
        const double angle = base + i * delta;
        t.cos[i] = std::cos(angle);
        t.sin[i] = std::sin(angle);
    }
    t.base = base;
    t.sweep = sweep;
    t.n = n;
    return &t;
}

// The chord ends 1 to n of to_screen_mapped's direct mapping, x and y side by side: the same
// products and sums in the same order, so the same values, and truncated together. False
// (nothing written) where a point might lie beyond the 32-bit range, whose wrapping
// pixel_to_int32 keeps, or where there is no SSE2.
bool chord_ends_mapped(const DirectMap& m, double cx, double cy, double radius, const ArcAngles& t,
                       int n, LinePoint* ends) {
#if defined(__SSE2__)
    constexpr double LIMIT = 0x1p30;
    const double r = std::fabs(radius);
    if (!(std::fabs(m.sx) * (std::fabs(cx) + r) + std::fabs(m.ox) < LIMIT &&
          std::fabs(m.sy) * (std::fabs(cy) + r) + std::fabs(m.oy) < LIMIT))
        return false;
    // y upwards: sy * y - oy; downwards: oy - sy * y, which is (-sy) * y + oy exactly.
    const __m128d centre = _mm_set_pd(cy, cx), rr = _mm_set1_pd(radius);
    const __m128d scale = _mm_set_pd(m.up ? m.sy : -m.sy, m.sx);
    const __m128d shift = _mm_set_pd(m.up ? -m.oy : m.oy, -m.ox);
    for (int i = 1; i <= n; ++i) {
        const __m128d q = _mm_add_pd(centre, _mm_mul_pd(rr, _mm_set_pd(t.sin[i], t.cos[i])));
        const __m128i at = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(scale, q), shift));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&ends[i]), at);
    }
    return true;
#else
    (void)m, (void)cx, (void)cy, (void)radius, (void)t, (void)n, (void)ends;
    return false;
#endif
}

// The band of a wide arc: outer and inner radius after chord i.
struct Band {
    double outer0, inner0, outer_step, inner_step;
    int n;
    bool narrows;
    double outer(int i) const {
        return narrows ? outer0 - i * outer_step : outer0 + i * outer_step;
    }
    double inner(int i) const {
        if (narrows) return inner0 + i * inner_step;
        if (i == n && inner_step * n >= inner0) return 0;  // reaches the centre exactly
        return std::max(0.0, inner0 - i * inner_step);
    }
};

Band make_band(double r, double w0, double w1, int n) {
    w0 = std::min(w0, 2 * r);
    w1 = std::min(w1, 2 * r);
    Band b;
    b.n = n;
    const double h = std::fabs(w0 - w1) / 2 / n;
    b.outer0 = r + w0 / 2;
    b.inner0 = r - w0 / 2;
    b.narrows = w0 >= w1;
    b.outer_step = h;
    b.inner_step = !b.narrows && n * h > b.inner0 ? b.inner0 / n : h;
    return b;
}

// The linetype walk along the chords of a dashed arc: the remaining length K of the current
// element (dash or dot when >= 0, gap when < 0) carried from chord to chord.
struct ArcPattern {
    const double* s = nullptr;  // scaled element lengths
    int k = 0;
    double k0 = 0;  // the first piece: half of the first element and of the leftover
    double remaining = 0;
    int element = 0;
    double last_segment = 0;
    double c = 0;  // chord length
};

// 0 when the arc is to be drawn plain: continuous linetype, a pattern under 5 pixels on the
// screen or longer than the arc, or (mended) a pattern without length or too fine to draw.
int set_up_pattern(ArcPattern& p, double radius, double sweep, bool with_inserts, int n,
                   bool full_circle) {
    const LinetypeRecord* lt = current_linetype();
    if (current_entity.entity_linetype == 0 || !lt || lt->dash_count == 0) return 0;
    const double rr = with_inserts ? radius * insert_scale() : radius;
    const double delta = sweep / n;
    const double c = rr * std::sqrt((std::cos(delta) - 1) * (std::cos(delta) - 1) +
                                    std::sin(delta) * std::sin(delta));
    const double length = n * c;
    if (lt->pattern_pixels < 5.0f || lt->unit_length > length) return 0;
    if (!(lt->unit_length > 0) || !(c > 0)) return 0;

    set_dash_pixels(lt->unit_length);
    LinetypeRecord& rec = *current_linetype();
    const int k = std::min<int>(rec.dash_count, LINETYPE_MAX_DASHES);
    double k0 = 0;
    if (rec.dashes[0] != 0) {
        const double m = length / rec.unit_length;
        double leftover;
        if (full_circle) {
            // A whole number of patterns fills the circle.
            for (int j = 0; j < k; ++j)
                rec.dash_pixels[j] = rec.dashes[j] * (length / std::floor(m));
            leftover = 0;
        } else {
            leftover = (m - std::floor(m)) * rec.unit_length;
        }
        k0 = (rec.dash_pixels[0] + leftover) / 2;
    }
    double total = 0;
    for (int j = 0; j < k; ++j) total += std::fabs(rec.dash_pixels[j]);
    if (!(total > 0) || !(length / total <= ARC_PATTERN_LIMIT)) return 0;

    p.s = rec.dash_pixels;
    p.k = k;
    p.k0 = k0;
    p.remaining = k0;
    p.element = 0;
    p.c = c;
    p.last_segment = n - std::trunc(k0 / c) - 1;
    return 1;
}

// Walks chord i: piece(from, to, drawn) with fractions of the chord.
template <class Piece>
void walk_chord(ArcPattern& p, int i, Piece piece) {
    double rem = p.c;
    double f = 0;
    while (rem > 0) {
        double& kk = p.remaining;
        if (std::fabs(kk) > rem) {
            // The last segments end with the first piece, mirroring the start.
            if (i == p.last_segment) kk = p.k0;
            if (kk <= 0) {
                kk += rem;
                piece(f, 1.0, false);
            } else {
                piece(f, 1.0, true);
                kk -= rem;
            }
            rem = 0;
        } else {
            const double to = f + std::fabs(kk) / rem * (1 - f);
            piece(f, to, kk >= 0);
            f = to;
            rem -= std::fabs(kk);
            p.element = (p.element + 1) % p.k;
            kk = p.s[p.element];
        }
    }
}

}  // namespace

void set_arc_resolution() {
    const int32_t* row = render.low_resolution_arcs ? LOW_RESOLUTION : HIGH_RESOLUTION;
    std::copy(row, row + ARC_THRESHOLD_COUNT, render.arc_step_table);
}

int arc_segments(int32_t radius_px, double sweep) {
    int i = 0;
    while (i < ARC_THRESHOLD_COUNT && radius_px >= render.arc_step_table[i]) ++i;
    double chords = sweep / FULL_CIRCLE * CHORDS_PER_CIRCLE[i];
    if (!(chords >= 0)) chords = 0;
    if (!(chords < ARC_MAX_CHORDS)) chords = ARC_MAX_CHORDS - 1;
    return static_cast<int>(chords) + 1;
}

void draw_arc_plain(int16_t colour, ArcGeometry& arc, bool with_inserts, ArcReturn give_back) {
    const double cx = arc.cx, cy = arc.cy, radius = arc.radius, sweep = arc.sweep;
    const int n = chord_count(radius, sweep, with_inserts);
    const double delta = sweep / n;
    const double base = arc.full_circle ? 0.0 : arc.start;
    const ArcAngles* table = arc_angles(base, sweep, n);
    const Pt2 first = table ? Pt2{cx + radius * table->cos[0], cy + radius * table->sin[0]}
                            : on_circle(cx, cy, radius, base);
    const DirectMap m = direct_map(with_inserts);
    Screen prev = to_screen_mapped(m, first, with_inserts);
    thickness_at(first, prev, with_inserts);
    Pt2 q = first;
    // The chord ends first, then the chords: the same lines in the same order.
    LinePoint ends[ARC_MAX_CHORDS + 1];
    ends[0] = end_of(prev);
    if (table && m.on && chord_ends_mapped(m, cx, cy, radius, *table, n, ends)) {
        q = Pt2{cx + radius * table->cos[n], cy + radius * table->sin[n]};
    } else {
        for (int i = 1; i <= n; ++i) {
            q = table ? Pt2{cx + radius * table->cos[i], cy + radius * table->sin[i]}
                      : on_circle(cx, cy, radius, base + i * delta);
            ends[i] = end_of(to_screen_mapped(m, q, with_inserts));
        }
    }
    if (!current_entity.has_thickness && draw_ops.draw_line_solid == draw_line_solid)
        draw_chain_solid(ends, n + 1, colour);  // in one call
    else
        for (int i = 1; i <= n; ++i) chord(ends[i - 1], ends[i], colour);
    if (give_back == ArcReturn::end_point) arc.cx = q.x, arc.cy = q.y;
    if (give_back == ArcReturn::start_point) arc.cx = first.x, arc.cy = first.y;
}

void draw_arc_dashed(int16_t colour, ArcGeometry& arc, bool with_inserts, ArcReturn give_back) {
    const double cx = arc.cx, cy = arc.cy, radius = arc.radius, sweep = arc.sweep;
    const int n = chord_count(radius, sweep, with_inserts);
    ArcPattern p;
    if (!set_up_pattern(p, radius, sweep, with_inserts, n, arc.full_circle)) {
        draw_arc_plain(colour, arc, with_inserts, give_back);
        return;
    }
    const double delta = sweep / n;
    const double base = arc.full_circle ? 0.0 : arc.start;
    const Pt2 first = on_circle(cx, cy, radius, base);
    Screen prev = to_screen_at_elevation(first, with_inserts);
    thickness_at(first, prev, with_inserts);
    Pt2 v = first;
    for (int i = 0; i < n; ++i) {
        const Pt2 w = on_circle(cx, cy, radius, base + (i + 1) * delta);
        const Screen ws = to_screen_at_elevation(w, with_inserts);
        walk_chord(p, i, [&](double, double to, bool drawn) {
            const Screen s = to >= 1.0 ? ws : to_screen_at_elevation(lerp(v, w, to), with_inserts);
            if (drawn) chord(end_of(prev), end_of(s), colour);
            prev = s;  // after a gap the drawing resumes where it ends
        });
        v = w;
    }
    if (give_back == ArcReturn::end_point) arc.cx = v.x, arc.cy = v.y;
    if (give_back == ArcReturn::start_point) arc.cx = first.x, arc.cy = first.y;
}

void draw_wide_arc_plain(int16_t colour, double& cx, double& cy, double radius, double start,
                         double sweep, bool with_inserts, double start_width, double end_width) {
    const int n = chord_count(radius, sweep, with_inserts);
    const double delta = sweep / n;
    const Band b = make_band(radius, start_width, end_width, n);
    Pt2 outer = on_circle(cx, cy, b.outer(0), start), inner = on_circle(cx, cy, b.inner(0), start);
    Screen so = to_screen_at_elevation(outer, with_inserts);
    Screen si = to_screen_at_elevation(inner, with_inserts);
    thickness_at(outer, so, with_inserts);
    for (int i = 1; i <= n; ++i) {
        const double angle = start + i * delta;
        const Screen no =
            to_screen_at_elevation(on_circle(cx, cy, b.outer(i), angle), with_inserts);
        const Screen ni =
            to_screen_at_elevation(on_circle(cx, cy, b.inner(i), angle), with_inserts);
        band(so, no, si, ni, colour);
        so = no, si = ni;
    }
}

void draw_wide_arc_dashed(int16_t colour, double& cx, double& cy, double radius, double start,
                          double sweep, bool with_inserts, double start_width, double end_width) {
    const int n = chord_count(radius, sweep, with_inserts);
    ArcPattern p;
    // No full-circle case: the leftover is always split between the two ends.
    if (!set_up_pattern(p, radius, sweep, with_inserts, n, false)) {
        draw_wide_arc_plain(colour, cx, cy, radius, start, sweep, with_inserts, start_width,
                            end_width);
        return;
    }
    const double delta = sweep / n;
    const Band b = make_band(radius, start_width, end_width, n);
    Pt2 outer = on_circle(cx, cy, b.outer(0), start), inner = on_circle(cx, cy, b.inner(0), start);
    thickness_at(outer, to_screen_at_elevation(outer, with_inserts), with_inserts);
    for (int i = 0; i < n; ++i) {
        const double angle = start + (i + 1) * delta;
        const Pt2 no = on_circle(cx, cy, b.outer(i + 1), angle);
        const Pt2 ni = on_circle(cx, cy, b.inner(i + 1), angle);
        walk_chord(p, i, [&](double from, double to, bool drawn) {
            if (!drawn) return;
            band(to_screen_at_elevation(lerp(outer, no, from), with_inserts),
                 to_screen_at_elevation(lerp(outer, no, to), with_inserts),
                 to_screen_at_elevation(lerp(inner, ni, from), with_inserts),
                 to_screen_at_elevation(lerp(inner, ni, to), with_inserts), colour);
        });
        outer = no, inner = ni;
    }
}

}  // namespace virda

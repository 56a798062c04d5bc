#include "dwg/polylines.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

#include "display/display_ops.h"
#include "dwg/blocks.h"
#include "dwg/colours.h"
#include "dwg/entity_draw.h"
#include "dwg/entity_types.h"
#include "dwg/entity_walk.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "geometry/last_value.h"
#include "geometry/view.h"
#include "render/draw_ops.h"
#include "render/lines.h"
#include "render/render_state.h"
#include "render/transforms.h"
#include "services/messages.h"

namespace virda {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2 * std::numbers::pi;
// Two straight wide segments are mitred up to a turn of about 151 degrees (plus a little
// more when their widths differ); beyond it the spike would reach far out.
constexpr double JOIN_TURN_LIMIT = 2.6362321428;
constexpr double JOIN_WIDTH_DIVISOR = 1.93649167;
// An arc meets the following straight segment on its radial line between 15 and 165
// degrees of turn.
constexpr double ARC_JOIN_MIN = 0.2617994, ARC_JOIN_MAX = 2.8797933;
constexpr uint8_t VERTEX_SPLINE_FRAME = 0x10;
constexpr uint8_t POLYLINE_CLOSED = 0x01, POLYLINE_MESH = 0x10, POLYLINE_CLOSED_N = 0x20;

bool continuous_linetype() {
    const LinetypeRecord* lt = current_linetype();
    return !lt || lt->dash_count == 1;
}

SegmentCorners segment_corners(double px, double py, double qx, double qy, double start_width,
                               double end_width) {
    const double hs = start_width / 2, he = end_width / 2;
    const double dx = qx - px, dy = qy - py;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Offsets towards the right of the direction (uy, -ux), scaled by the half widths.
    double ox = 0, oy = 0, ex = 0, ey = 0;
    if (length > 0) {
        ox = dy / length * hs, oy = dx / length * hs;
        ex = dy / length * he, ey = dx / length * he;
    }
    SegmentCorners c;
    c.sr_x = px + ox, c.sr_y = py - oy;
    c.sl_x = px - ox, c.sl_y = py + oy;
    c.er_x = qx + ex, c.er_y = qy - ey;
    c.el_x = qx - ex, c.el_y = qy + ey;
    return c;
}

// Where the line a1-a2 meets the line b1-b2; false when they are parallel.
bool intersect(double a1x, double a1y, double a2x, double a2y, double b1x, double b1y, double b2x,
               double b2y, double& x, double& y) {
    if (a2x < a1x) std::swap(a1x, a2x), std::swap(a1y, a2y);
    if (b1x > b2x) std::swap(b1x, b2x), std::swap(b1y, b2y);
    const double den = (b2x - b1x) * (a2y - a1y) - (b2y - b1y) * (a2x - a1x);
    if (den == 0) return false;
    const double u = ((b1y - a1y) * (b2x - b1x) - (b1x - a1x) * (b2y - b1y)) / den;
    x = a1x + u * (a2x - a1x);
    y = a1y + u * (a2y - a1y);
    return true;
}

// The mitre between the current straight wide segment (slots 0 to 1) and the next one
// (slots 1 to 2). Rewrites the current end corners and fills next_corners; true when the
// join was made.
bool join_straight(PolylineState& p) {
    VertexSlot &s0 = p.slots[0], &s1 = p.slots[1], &s2 = p.slots[2];
    if (p.slot_count != 3 || !(s1.start_width > 0) || s1.bulge != 0 || !continuous_linetype())
        return false;
    s0.direction = direction_angle(s0.x, s0.y, s1.x, s1.y);
    s1.direction = direction_angle(s1.x, s1.y, s2.x, s2.y);
    const double t = turn_angle(s0.direction, s1.direction);
    const double e = s0.end_width, s = s1.start_width;
    const double q = std::min(e, s) / std::max(e, s);
    const double c = std::atan((1 - q) / JOIN_WIDTH_DIVISOR) / 2;
    if (!(t < JOIN_TURN_LIMIT + c && (e == s || t > c))) return false;
    SegmentCorners& cur = p.current_corners;
    SegmentCorners& next = p.next_corners;
    next = segment_corners(s1.x, s1.y, s2.x, s2.y, s, s1.end_width);
    double x, y;
    if (intersect(cur.sr_x, cur.sr_y, cur.er_x, cur.er_y, next.sr_x, next.sr_y, next.er_x,
                  next.er_y, x, y)) {
        cur.er_x = next.sr_x = x;
        cur.er_y = next.sr_y = y;
    }
    if (!intersect(cur.sl_x, cur.sl_y, cur.el_x, cur.el_y, next.sl_x, next.sl_y, next.el_x,
                   next.el_y, x, y))
        return false;
    cur.el_x = next.sl_x = x;
    cur.el_y = next.sl_y = y;
    return true;
}

Vector3 to_world(double x, double y, double z) {
    if (current_entity.has_extrusion) entity_to_world(x, y, z);
    return {x, y, z};
}

void draw_wide_straight(const PolylineState& p, uint16_t colour, InBlock in_block) {
    const SegmentCorners& c = p.current_corners;
    const double z0 = p.slots[0].z, z1 = p.slots[1].z;
    Vector3 sr = to_world(c.sr_x, c.sr_y, z0), er = to_world(c.er_x, c.er_y, z1);
    Vector3 sl = to_world(c.sl_x, c.sl_y, z0), el = to_world(c.el_x, c.el_y, z1);
    const EntityAttributes& e = current_entity;
    Vector3 top = sr;
    if (e.has_thickness) {
        if (e.has_extrusion) {
            const Vector3 up = to_world(0, 0, e.entity_thickness);
            top = {sr.x + up.x, sr.y + up.y, sr.z + up.z};
        } else {
            top.z += e.entity_thickness;
        }
    }
    const bool inserts = inserts_apply(in_block);
    const double repetitions = line_to_screen(sr.x, sr.y, sr.z, er.x, er.y, er.z, inserts);
    to_screen(sl.x, sl.y, sl.z, inserts);
    to_screen(el.x, el.y, el.z, inserts);
    if (e.has_thickness) thickness_offset(top.x, top.y, top.z, sr.x, sr.y, inserts);
    draw_wide_segment(pixel_to_int32(sr.x), pixel_to_int32(sr.y), pixel_to_int32(er.x),
                      pixel_to_int32(er.y), pixel_to_int32(sl.x), pixel_to_int32(sl.y),
                      pixel_to_int32(el.x), pixel_to_int32(el.y), static_cast<int16_t>(colour),
                      repetitions);
}

// A curved segment from slot 0 to slot 1; true when its end corners carry over to the
// straight segment that follows.
bool draw_curved(PolylineState& p, uint16_t colour, InBlock in_block) {
    VertexSlot &s0 = p.slots[0], &s1 = p.slots[1], &s2 = p.slots[2];
    current_entity.entity_elevation = s0.z;
    const double b = s0.bulge;
    // Polylines of one shape repeat their bulges and chord directions: each function keeps
    // its last values.
    static LastValue last_atan, last_cos_w, last_acos;
    static LastCosSin last_centre;
    const double half = 2 * last_atan.of(std::fabs(b), [](double v) { return std::atan(v); });
    const double dx = s1.x - s0.x, dy = s1.y - s0.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    const double w = PI / 2 - half;
    const double r = (chord / 2) / last_cos_w.of(w, [](double v) { return std::cos(v); });
    // Coincident end points: no arc, and no corners worth carrying on.
    if (!(r > 0)) return false;
    double a = last_acos.of(dx / chord, acos_absorbed);
    if (s1.y < s0.y) a = TWO_PI - a;
    double centre_direction, start, at_end;
    if (b > 0) {
        centre_direction = a + w;
        start = PI + (a + w);
        at_end = start + 2 * half;
    } else {
        // Drawn from p1 back to p0, so the widths run the other way.
        centre_direction = a - w;
        start = a + w;
        at_end = start;
        std::swap(s0.start_width, s0.end_width);
    }
    double centre_cos, centre_sin;
    last_centre.of(centre_direction, centre_cos, centre_sin);
    double cx = s0.x + r * centre_cos;
    double cy = s0.y + r * centre_sin;
    const int16_t c16 = static_cast<int16_t>(colour);
    if (s0.start_width == 0 && s0.end_width == 0) {
        ArcGeometry arc{.cx = cx, .cy = cy, .radius = r, .start = start, .sweep = 2 * half};
        draw_ops.draw_arc(c16, arc, inserts_apply(in_block), ArcReturn::none);
        return false;
    }
    draw_ops.draw_wide_arc(c16, cx, cy, r, start, 2 * half, inserts_apply(in_block), s0.start_width,
                           s0.end_width);
    if (p.slot_count != 3 || s1.bulge != 0 || !(s1.start_width > 0) || !continuous_linetype())
        return false;
    SegmentCorners& next = p.next_corners;
    next = segment_corners(s1.x, s1.y, s2.x, s2.y, s1.start_width, s1.end_width);
    if (at_end > TWO_PI) at_end -= TWO_PI;
    s1.direction = direction_angle(s1.x, s1.y, s2.x, s2.y);
    const double t = turn_angle(at_end, s1.direction);
    if (t >= ARC_JOIN_MIN && t <= ARC_JOIN_MAX) {
        // The straight segment starts on the arc's radial line through p1.
        const double rx = s1.x + std::cos(at_end), ry = s1.y + std::sin(at_end);
        double x, y;
        if (intersect(next.sr_x, next.sr_y, next.er_x, next.er_y, s1.x, s1.y, rx, ry, x, y))
            next.sr_x = x, next.sr_y = y;
        if (intersect(next.sl_x, next.sl_y, next.el_x, next.el_y, s1.x, s1.y, rx, ry, x, y))
            next.sl_x = x, next.sl_y = y;
    }
    return true;
}

int16_t background_pen() {
    return default_pen_colour() == 0 ? 7 : 0;
}

// The entity's thickness for what the polyline draws now is the polyline entity's.
void use_polyline_thickness(const PolylineState& p) {
    current_entity.entity_thickness = p.thickness;
    current_entity.has_thickness = p.thickness != 0;
}

void clear_polyline(PolylineState& p) {
    p = PolylineState{};
}

void mesh_line(const double* a, const double* b, uint16_t colour) {
    draw_ops.draw_line_solid(pixel_to_int32(a[0]), pixel_to_int32(a[1]), pixel_to_int32(b[0]),
                             pixel_to_int32(b[1]), static_cast<int16_t>(colour));
}

void decode_polyline(const EntityHeader& h, PolylineState& p) {
    const EntityAttributes& e = current_entity;
    // A polyline state is cleared whenever it stops being open (nothing touches one that is
    // not open), so only an open one needs finishing and clearing here.
    if (p.open) finish_open_polyline(p, p.last_colour, h.in_block);
    uint8_t flags = 0;
    uint16_t m = 0, n = 0;
    if (h.opts & 0x01) flags = stream_u8();
    if (h.opts & 0x02) p.default_start_width = stream_f64();
    if (h.opts & 0x04) p.default_end_width = stream_f64();
    if (h.opts & 0x08) read_extrusion();
    if (h.opts & 0x30) {
        m = stream_u16();
        n = stream_u16();
    }
    if (h.opts & 0xC0) {
        m = stream_u16();
        n = stream_u16();
    }
    if (h.opts2 & 0x01) stream_u16();  // curve or surface type
    p.open = 1;
    p.closed = (flags & POLYLINE_CLOSED) != 0;
    p.mesh = (flags & POLYLINE_MESH) != 0;
    p.mesh_closed_n = (flags & POLYLINE_CLOSED_N) != 0;
    p.mesh_rows = m;
    p.mesh_columns = n;
    p.thickness = e.has_thickness ? e.entity_thickness : 0;
    p.visible = layer_at(h.layer).visible ? 1 : 0;
    p.last_colour = e.entity_colour;
    if (p.mesh && p.visible && n > 0) {
        p.mesh_row.reset(new (std::nothrow) double[size_t(n) * 2]());
        if (!p.mesh_row) fatal_out_of_memory();
        if (p.closed) {
            p.mesh_first_row.reset(new (std::nothrow) double[size_t(n) * 2]());
            if (!p.mesh_first_row) fatal_out_of_memory();
            p.on_first_row = 1;
        }
    }
}

void mesh_vertex(PolylineState& p, double x, double y, double z, uint16_t colour,
                 InBlock in_block) {
    if (!p.mesh_row) return;  // no columns: nothing to lay out
    to_screen(x, y, z, inserts_apply(in_block));
    const int k = p.mesh_column;
    double* here = &p.mesh_row[size_t(k) * 2];
    const double point[2] = {x, y};
    if (p.row_has_previous) mesh_line(here - 2, point, colour);
    if (p.has_previous_row) mesh_line(here, point, colour);
    here[0] = x, here[1] = y;
    if (p.on_first_row) {
        p.mesh_first_row[size_t(k) * 2] = x;
        p.mesh_first_row[size_t(k) * 2 + 1] = y;
    }
    p.mesh_column = (k + 1) % p.mesh_columns;
    if (p.mesh_column != 0) {
        p.row_has_previous = 1;
        return;
    }
    p.row_has_previous = 0;
    p.has_previous_row = 1;
    p.on_first_row = 0;
    if (p.mesh_closed_n)
        mesh_line(&p.mesh_row[0], &p.mesh_row[size_t(p.mesh_columns - 1) * 2], colour);
}

void decode_vertex(const EntityHeader& h, PolylineState& p) {
    const EntityAttributes& e = current_entity;
    const double x = stream_f64();
    const double y = stream_f64();
    const double z = e.entity_elevation;
    double start_width = -1, end_width = -1, bulge = 0;
    uint8_t flags = 0;
    if (p.mesh) {
        if (h.opts & 0x08) flags = stream_u8();
    } else {
        if (h.opts & 0x01) start_width = stream_f64();
        if (h.opts & 0x02) end_width = stream_f64();
        if (h.opts & 0x04) bulge = stream_f64();
        if (h.opts & 0x08) flags = stream_u8();
        if (h.opts & 0x10) stream_f64();  // curve-fit tangent
    }
    if (p.visible == 0 || (flags & VERTEX_SPLINE_FRAME)) return;
    const uint16_t colour = e.entity_colour;
    p.last_colour = colour;
    use_polyline_thickness(p);
    if (p.mesh) {
        mesh_vertex(p, x, y, z, colour, h.in_block);
        return;
    }
    VertexSlot& s = p.slots[p.slot_count];
    s = VertexSlot{};
    s.x = x, s.y = y, s.z = z;
    s.start_width = start_width < 0 ? p.default_start_width : start_width;
    s.end_width = end_width < 0 ? p.default_end_width : end_width;
    s.bulge = bulge;
    if (p.closed && p.visible < 3) p.saved[p.visible - 1] = s;
    ++p.slot_count;
    if (p.visible < 6) ++p.visible;
    if (p.slot_count < 3) return;
    if (p.closed && p.visible == 4) {
        // The first segment is drawn in the background colour now and again at the end,
        // when its join at the first vertex is known; keep where it ends at the second.
        display_ops.entity_pen(background_pen());
        draw_polyline_segments(p, 0, h.in_block, 1);
        display_ops.entity_pen(static_cast<int16_t>(colour));
        const SegmentCorners& c = p.current_corners;
        if (p.corners_ready) {
            p.saved_corners[0] = c.sr_x, p.saved_corners[1] = c.sr_y;
            p.saved_corners[2] = c.sl_x, p.saved_corners[3] = c.sl_y;
        } else {
            p.saved_corners[0] = c.er_x, p.saved_corners[1] = c.er_y;
            p.saved_corners[2] = c.el_x, p.saved_corners[3] = c.el_y;
        }
    } else {
        draw_polyline_segments(p, colour, h.in_block, 1);
    }
}

// The closure of a closed polyline at its end of sequence: the last real segment joined to
// the closing one, the closing one joined to the first, and the first one redrawn.
void close_polyline(PolylineState& p, uint16_t colour, InBlock in_block) {
    // The last real segment, joined to the closing one.
    p.slots[2] = p.saved[0];
    p.slot_count = 3;
    draw_polyline_segments(p, colour, in_block, 1);

    const VertexSlot& first = p.saved[0];
    if (first.bulge != 0 && p.slots[0].bulge == 0) {
        // A curved first segment and a straight closing one: the arc is redrawn reversed,
        // from the second vertex, joined to the closing segment drawn from the first vertex.
        const SegmentCorners& c = p.current_corners;
        p.saved_corners[0] = c.sl_x, p.saved_corners[1] = c.sl_y;
        p.saved_corners[2] = c.sr_x, p.saved_corners[3] = c.sr_y;
        p.slots[2] = p.slots[0];
        VertexSlot reversed = p.saved[1];
        reversed.bulge = -first.bulge;
        reversed.start_width = first.end_width;
        reversed.end_width = first.start_width;
        p.slots[0] = reversed;
        p.slots[1].bulge = 0;
        // A thin closing segment computed no corners to keep: it is redrawn thin, as it was
        // drawn, instead of wide towards corners that were never set.
        if (p.slots[2].start_width == 0 && p.slots[2].end_width == 0)
            p.slots[1].start_width = p.slots[1].end_width = 0;
    } else {
        p.slots[2] = p.saved[1];
    }
    p.slot_count = 3;
    draw_polyline_segments(p, colour, in_block, 1);

    // With fewer than three vertices the first segment was never drawn in the background
    // and its corners were never kept: it stands as drawn.
    if (p.visible < 4) return;
    SegmentCorners& c = p.current_corners;
    c.er_x = p.saved_corners[0], c.er_y = p.saved_corners[1];
    c.el_x = p.saved_corners[2], c.el_y = p.saved_corners[3];
    p.slot_count = 2;
    draw_polyline_segments(p, colour, in_block, 1);
}

void end_sequence(PolylineState& p, uint16_t colour, InBlock in_block, bool layer_visible) {
    if (layer_visible && p.visible) {
        use_polyline_thickness(p);
        if (p.mesh) {
            if (p.closed && p.mesh_first_row && p.mesh_row) {
                // Closed in M: each column's last vertex back to its first.
                const int filled = p.on_first_row ? p.mesh_column : p.mesh_columns;
                for (int k = 0; k < filled; ++k)
                    mesh_line(&p.mesh_first_row[size_t(k) * 2], &p.mesh_row[size_t(k) * 2], colour);
            }
        } else if (p.closed && p.slot_count >= 2) {
            close_polyline(p, colour, in_block);
        } else if (p.slot_count >= 2) {
            draw_polyline_segments(p, colour, in_block, p.slot_count - 1);
        }
    }
    clear_polyline(p);
    current_entity.has_extrusion = 0;
}

}  // namespace

double turn_angle(double a, double b) {
    double d = std::fabs(PI + a - b);
    if (d > TWO_PI) d -= TWO_PI;
    return std::fabs(PI - d);
}

double direction_angle(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return 0;
    const double a = acos_absorbed(dx / length);
    return qy < py ? TWO_PI - a : a;
}

void draw_polyline_segments(PolylineState& p, uint16_t colour, InBlock in_block, int count) {
    for (int k = 0; k < count && p.slot_count >= 2; ++k) {
        VertexSlot &s0 = p.slots[0], &s1 = p.slots[1];
        if (p.slot_count < 3) p.slots[2].z = s0.z;
        bool carry = false;
        if (s0.bulge != 0) {
            carry = draw_curved(p, colour, in_block);
        } else if (s0.start_width == 0 && s0.end_width == 0) {
            draw_line_entity(colour, to_world(s0.x, s0.y, s0.z), to_world(s1.x, s1.y, s1.z),
                             in_block);
        } else {
            if (!p.corners_ready)
                p.current_corners =
                    segment_corners(s0.x, s0.y, s1.x, s1.y, s0.start_width, s0.end_width);
            carry = join_straight(p);
            draw_wide_straight(p, colour, in_block);
        }
        if (carry) p.current_corners = p.next_corners;
        p.corners_ready = carry;
        p.slots[0] = p.slots[1];
        p.slots[1] = p.slots[2];
        --p.slot_count;
    }
}

void finish_open_polyline(PolylineState& p, uint16_t colour, InBlock in_block) {
    if (p.open) end_sequence(p, colour, in_block, true);
}

void decode_polyline_entity(const EntityHeader& h, PolylineState& p, uint8_t& attributes_pending) {
    switch (h.type) {
        case TYPE_POLYLINE:
            decode_polyline(h, p);
            break;
        case TYPE_VERTEX:
            decode_vertex(h, p);
            break;
        case TYPE_END_SEQUENCE:
            skip_stream(4);
            end_sequence(p, current_entity.entity_colour, h.in_block,
                         layer_at(h.layer).visible != 0);
            attributes_pending = 0;
            break;
        default:
            break;
    }
}

}  // namespace virda

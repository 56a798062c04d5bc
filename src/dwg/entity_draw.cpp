/*
 * Turns decoded entity points into screen coordinates and passes them to the line drawers.
 * Elevation, thickness and extrusion are not parameters but come from current_entity, so the walk
 * must have read them, the extrusion included, before it calls in here. Points are taken by value,
 * and the conversions overwrite these copies in place.
 */
#include "dwg/entity_draw.h"

#include <cmath>
#include <numbers>

#include "dwg/entity_walk.h"
#include "geometry/view.h"
#include "render/draw_ops.h"
#include "render/lines.h"
#include "render/transforms.h"

namespace virda {

namespace {

struct ScreenPoint {
    int32_t x, y;
};

ScreenPoint screen_point(Vector3 p, InBlock in_block) {
    to_screen(p.x, p.y, p.z, inserts_apply(in_block));
    return {pixel_to_int32(p.x), pixel_to_int32(p.y)};
}

// Through the operation table, like every other solid line of the walk.
void edge(const ScreenPoint& a, const ScreenPoint& b, uint16_t colour) {
    draw_ops.draw_line_solid(a.x, a.y, b.x, b.y, static_cast<int16_t>(colour));
}

}  // namespace

// The top of the thickness at a point: straight up, or along the extrusion.
Vector3 thickness_top(const Vector3& p) {
    const EntityAttributes& e = current_entity;
    Vector3 top = p;
    if (e.has_extrusion) {
        // Only the offset is turned to world axes, then added to p, which is already in world
        // coordinates.
        Vector3 t{0, 0, e.entity_thickness};
        entity_to_world(t.x, t.y, t.z);
        top = {p.x + t.x, p.y + t.y, p.z + t.z};
    } else {
        top.z += e.entity_thickness;
    }
    return top;
}

void draw_line_entity(uint16_t colour, Vector3 p1, Vector3 p2, InBlock in_block) {
    const bool thick = current_entity.has_thickness;
    // Taken before line_to_screen, which turns p1 into pixels. Without the flag, entity_thickness
    // may still hold an earlier entity's value.
    const Vector3 top = thick ? thickness_top(p1) : Vector3{};
    const double repetitions =
        line_to_screen(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, inserts_apply(in_block));
    if (thick) thickness_offset(top.x, top.y, top.z, p1.x, p1.y, inserts_apply(in_block));
    draw_line_dashed(pixel_to_int32(p1.x), pixel_to_int32(p1.y), pixel_to_int32(p2.x),
                     pixel_to_int32(p2.y), static_cast<int16_t>(colour), repetitions);
}

void draw_solid_entity(uint16_t colour, Vector3 c1, Vector3 c2, Vector3 c3, Vector3 c4,
                       InBlock in_block) {
    Vector3* corners[] = {&c1, &c2, &c3, &c4};
    const EntityAttributes& e = current_entity;
    Vector3 top;
    // Built from c1 before the loop below converts it, so top goes through entity_to_world once,
    // on its own. Elevation 2 and thickness 3 give z 5.
    if (e.has_thickness) top = {c1.x, c1.y, e.entity_elevation + e.entity_thickness};
    for (Vector3* c : corners) {
        c->z = e.entity_elevation;
        if (e.has_extrusion) entity_to_world(c->x, c->y, c->z);
    }
    if (e.has_thickness && e.has_extrusion) entity_to_world(top.x, top.y, top.z);
    // The unrounded screen position is kept, because thickness_offset takes it beside the world
    // point top.
    Vector3 first = c1;
    to_screen(first.x, first.y, first.z, inserts_apply(in_block));
    const ScreenPoint s1 = {pixel_to_int32(first.x), pixel_to_int32(first.y)};
    const ScreenPoint s2 = screen_point(c2, in_block), s3 = screen_point(c3, in_block),
                      s4 = screen_point(c4, in_block);
    if (e.has_thickness)
        thickness_offset(top.x, top.y, top.z, first.x, first.y, inserts_apply(in_block));
    // The corners in the order the drawing stores them: the edges run 1-2, 3-4, 1-3 and 2-4.
    draw_quad(s1.x, s1.y, s2.x, s2.y, s3.x, s3.y, s4.x, s4.y, static_cast<int16_t>(colour));
}

void draw_face_entity(uint16_t colour, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4,
                      uint8_t edges, InBlock in_block) {
    const ScreenPoint s[4] = {screen_point(p1, in_block), screen_point(p2, in_block),
                              screen_point(p3, in_block), screen_point(p4, in_block)};
    for (int k = 0; k < 4; ++k) {
        // A set bit hides its edge: edges = 5 (bits 0 and 2) leaves 2-3 and 4-1. The modulo closes
        // the outline from corner 4 to corner 1.
        if (!(edges & (1 << k))) edge(s[k], s[(k + 1) % 4], colour);
    }
}

void arc_start_and_sweep(double start, double end, double& out_start, double& sweep) {
    constexpr double FULL_TURN = 2 * std::numbers::pi;
    // The start is moved first because the next test compares against it. In degrees, -90 to 90
    // becomes 270 to 450, a sweep of 180. Equal angles give a sweep of 0, not a full circle.
    if (start < 0) start += FULL_TURN;
    if (start > end) end += FULL_TURN;
    out_start = start;
    sweep = end - start;
}

}  // namespace virda

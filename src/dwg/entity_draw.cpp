#include "dwg/entity_draw.h"

#include <cmath>
#include <numbers>

#include "display/line.h"
#include "dwg/entity_walk.h"
#include "geometry/view.h"

namespace virda {

namespace {

struct ScreenPoint {
    int32_t x, y;
};

ScreenPoint screen_point(Vector3 p, int in_block) {
    to_screen(p.x, p.y, p.z, in_block != 0);
    return {pixel_to_int32(p.x), pixel_to_int32(p.y)};
}

void edge(const ScreenPoint& a, const ScreenPoint& b, uint16_t colour) {
    draw_line_solid(a.x, a.y, b.x, b.y, static_cast<int16_t>(colour));
}

}  // namespace

void draw_line_entity(uint16_t colour, Vector3 p1, Vector3 p2, int in_block) {
    // The repetitions go to the dashed line drawer once linetypes are drawn; until then every
    // line is solid and the thickness is read but not shown.
    line_to_screen(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, in_block != 0);
    draw_line_solid(pixel_to_int32(p1.x), pixel_to_int32(p1.y), pixel_to_int32(p2.x),
                    pixel_to_int32(p2.y), static_cast<int16_t>(colour));
}

void draw_solid_entity(uint16_t colour, Vector3 c1, Vector3 c2, Vector3 c3, Vector3 c4,
                       int in_block) {
    Vector3* corners[] = {&c1, &c2, &c3, &c4};
    const EntityState& e = entity_state;
    for (Vector3* c : corners) {
        c->z = e.entity_elevation;
        if (e.has_extrusion) extrusion_to_world(*c, *c, e.entity_extrusion);
    }
    const ScreenPoint s1 = screen_point(c1, in_block), s2 = screen_point(c2, in_block),
                      s3 = screen_point(c3, in_block), s4 = screen_point(c4, in_block);
    // The order in which the drawing stores a solid: its edges run 1-2, 3-4, 1-3 and 2-4.
    edge(s1, s2, colour);
    edge(s3, s4, colour);
    edge(s1, s3, colour);
    edge(s2, s4, colour);
}

void draw_face_entity(uint16_t colour, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4,
                      uint8_t edges, int in_block) {
    const ScreenPoint s[4] = {screen_point(p1, in_block), screen_point(p2, in_block),
                              screen_point(p3, in_block), screen_point(p4, in_block)};
    for (int k = 0; k < 4; ++k) {
        if (!(edges & (1 << k))) edge(s[k], s[(k + 1) % 4], colour);
    }
}

void arc_start_and_sweep(double start, double end, double& out_start, double& sweep) {
    constexpr double FULL_TURN = 2 * std::numbers::pi;
    if (start < 0) start += FULL_TURN;
    if (start > end) end += FULL_TURN;
    out_start = start;
    sweep = end - start;
}

}  // namespace virda

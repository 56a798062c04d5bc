#pragma once
// The drawers of the rendering layer that text and shapes go through besides the solid line:
// the plain arc for shape arcs, and the thickness sides of every stroke.
#include <cstdint>

namespace virda {

// The arc drawer without linetype (centre in the entity's coordinates; with return_point 1
// the end point, with 2 the start point, is written back into the centre).
void draw_arc_plain(uint16_t colour, double& centre_x, double& centre_y, double radius,
                    double start_angle, double sweep, bool with_inserts, uint8_t full_circle,
                    uint8_t return_point);
// The screen offset of an entity's thickness, from the top of its thickness vector and its
// first point's screen position.
void thickness_offset(double x, double y, double z, double bx, double by, bool with_inserts);
// The side face of one edge of an entity with thickness.
void draw_thickness_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour);

}  // namespace virda

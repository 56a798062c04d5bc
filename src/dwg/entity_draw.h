#pragma once
// Adapters between the entity walk and the drawing operations: entity points go through the
// insert frames and the view to the screen, then to the line drawers.
#include <cstdint>

#include "dwg/in_block.h"
#include "geometry/vector.h"

namespace virda {

// A line (or a point, as a line of length 0) with the entity's linetype.
void draw_line_entity(uint16_t colour, Vector3 p1, Vector3 p2, InBlock in_block);
// A trace or solid: corners at the entity elevation, in the entity's coordinate system when
// it has an extrusion; the outline p1-p2, p3-p4, p1-p3, p2-p4.
void draw_solid_entity(uint16_t colour, Vector3 c1, Vector3 c2, Vector3 c3, Vector3 c4,
                       InBlock in_block);
// A 3D face: the edges 1-2, 2-3, 3-4, 4-1, each unless its bit (0 to 3) in edges is set.
void draw_face_entity(uint16_t colour, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4,
                      uint8_t edges, InBlock in_block);

// An arc's stored angles (radians) as a start angle and a counter-clockwise sweep: a start
// below 0 gains a full turn, then an end below the start gains one.
void arc_start_and_sweep(double start, double end, double& out_start, double& sweep);

}  // namespace virda

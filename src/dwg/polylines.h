#pragma once
// Polylines as they arrive in the walk: the polyline entity, its vertices and the end of the
// sequence. 2D and 3D polylines are drawn one segment behind the vertices, so that a wide
// segment can be mitred with the one that follows; polygon meshes are drawn as a grid.
#include <cstdint>
#include <memory>

#include "dwg/in_block.h"

namespace virda {

struct EntityHeader;

struct VertexSlot {
    double x = 0, y = 0, z = 0;
    double start_width = 0, end_width = 0;  // the polyline's defaults already applied
    double bulge = 0;
    double direction = 0;  // of the segment that starts here, filled while joining
};

// The four corners of a wide segment: start-right, end-right, start-left, end-left.
struct SegmentCorners {
    double sr_x = 0, sr_y = 0, er_x = 0, er_y = 0, sl_x = 0, sl_y = 0, el_x = 0, el_y = 0;
};

// One walk level's polyline, from the polyline entity to its end of sequence.
struct PolylineState {
    uint8_t open = 0;          // a polyline entity came and its end of sequence has not
    uint16_t last_colour = 0;  // of the last drawn vertex, for a missing end of sequence
    uint8_t closed = 0, mesh = 0, mesh_closed_n = 0;
    uint16_t mesh_columns = 0, mesh_rows = 0;
    double default_start_width = 0, default_end_width = 0;
    double thickness = 0;
    int visible = 0;  // 0 hidden; else 1 at the entity, +1 per drawn vertex up to 6
    VertexSlot slots[3];
    int slot_count = 0;
    VertexSlot saved[2];
    double saved_corners[4] = {};
    SegmentCorners current_corners, next_corners;
    uint8_t corners_ready = 0;
    // Mesh: screen points of the previous row and, closed in M, of the first row.
    std::unique_ptr<double[]> mesh_row, mesh_first_row;
    int mesh_column = 0;
    uint8_t row_has_previous = 0, has_previous_row = 0, on_first_row = 0;
};

// Types 19 (polyline), 20 (vertex) and 17 (end of sequence), after the common header.
// attributes_pending belongs to the walk level too: the end of sequence clears it.
void decode_polyline_entity(const EntityHeader& h, PolylineState& p, uint8_t& attributes_pending);

// A polyline whose end of sequence never came (a new polyline begins, or its walk level
// ends): drawn to its end as if it had come.
void finish_open_polyline(PolylineState& p, uint16_t colour, InBlock in_block);

// Draws count segments from the slots (thin or wide, straight or curved), each joined to
// the one after it where the slots hold it. Also used for the bulge arcs of shapes.
void draw_polyline_segments(PolylineState& p, uint16_t colour, InBlock in_block, int count);

// The deflection between two directions (radians, 0 straight on, up to pi), and the
// direction from p to q in 0..2 pi (0 for coincident points).
double turn_angle(double a, double b);
double direction_angle(double px, double py, double qx, double qy);

}  // namespace virda

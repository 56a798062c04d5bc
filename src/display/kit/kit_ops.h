#pragma once
// The graphics kit's table of display operations (virda's back-end), the kit's mode for a
// screen size, and the kit record behind a port handle for tests that look inside the kit.
#include "display/display_ops.h"
#include "display/line.h"

namespace virda {

namespace kit {
struct Port;
}

const DisplayOps& kit_display_ops();

// The table's solid line: the kit's move_to and line_to in one call.
void kit_solid_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
// kit_solid_line from each point to the next, for points that lie in 16 bits.
void kit_solid_chain(const LinePoint* points, int count);

// The kit's display id of a mode of that size; 0 when the kit has none.
int kit_display_for_size(int width, int height);

// The kit's record of the port behind a handle.
kit::Port* kit_port(Port port);

}  // namespace virda

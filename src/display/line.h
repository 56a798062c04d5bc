#pragma once
// The solid line that every stroke of the rendering layer ends in: clipped to the current
// viewport, then drawn by the display back-end.
#include <cstdint>

namespace virda {

// Clips the line to the current viewport's rectangle and draws what is left. colour is not
// used by the graphics kit's line (the pen colour set before applies); the ADI line passes
// it to the driver.
void draw_line_solid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour);

// draw_line_solid from each of count points to the next, in order: the chords of an arc. The
// runs of points inside the viewport go to the kit in one call when its line is in use.
struct LinePoint {
    int32_t x, y;
};
void draw_chain_solid(const LinePoint* points, int count, int16_t colour);

// What draws a clipped line: by default the display back-end's solid line (the kit's move_to
// and line_to, or virdaadi's line request). The end points are the clipped ones, narrowed to
// 16 bits.
using LineOutput = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void set_line_output(LineOutput output);  // nullptr puts back the back-end's line
LineOutput current_line_output();         // null while the back-end's line is in use

}  // namespace virda

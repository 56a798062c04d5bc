#include "display/line.h"

#include "geometry/clip.h"
#include "platform/kit.h"

namespace virda {

namespace {

void kit_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t) {
    kit::move_to(x1, y1);
    kit::line_to(x2, y2);
}

LineOutput line_output = kit_line;

}  // namespace

LineOutput kit_line_output() {
    return kit_line;
}

LineOutput current_line_output() {
    return line_output;
}

void set_line_output(LineOutput output) {
    line_output = output ? output : kit_line;
}

void draw_line_solid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour) {
    if (region_code(x1, y1) & region_code(x2, y2)) return;
    if (!clip_line(x1, y1, x2, y2)) return;
    // The clipped points lie in the viewport, whose edges are 16-bit screen coordinates.
    line_output(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                static_cast<int16_t>(y2), colour);
}

}  // namespace virda

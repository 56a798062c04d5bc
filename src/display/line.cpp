#include "display/line.h"

#include "display/display_ops.h"
#include "display/kit/kit_ops.h"
#include "geometry/clip.h"

namespace virda {

namespace {

// Kept apart from the table so that a test or a tool can put its own output below the clip;
// null: the table's solid line.
LineOutput line_output = nullptr;

}  // namespace

LineOutput current_line_output() {
    return line_output;
}

void set_line_output(LineOutput output) {
    line_output = output;
}

void draw_line_solid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour) {
    if (region_code(x1, y1) & region_code(x2, y2)) return;
    if (!clip_line(x1, y1, x2, y2)) return;
    // The clipped points lie in the viewport, whose edges are 16-bit screen coordinates.
    const LineOutput output = line_output ? line_output : display_ops.solid_line;
    output(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
           static_cast<int16_t>(y2), colour);
}

void draw_chain_solid(const LinePoint* points, int count, int16_t colour) {
    if (line_output || display_ops.solid_line != kit_solid_line) {
        for (int i = 1; i < count; ++i)
            draw_line_solid(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
        return;
    }
    const Viewport& vp = viewport_now();
    const auto in = [&vp](const LinePoint& p) {
        return p.x >= vp.clip_left && p.x <= vp.clip_right && p.y >= vp.clip_top &&
               p.y <= vp.clip_bottom;
    };
    // A line with both ends inside comes out of the clip as it went in.
    for (int i = 0; i + 1 < count;) {
        if (in(points[i])) {
            int j = i;
            while (j + 1 < count && in(points[j + 1])) ++j;
            if (j > i) {
                kit_solid_chain(points + i, j - i + 1);
                i = j;
                continue;
            }
        }
        draw_line_solid(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, colour);
        ++i;
    }
}

}  // namespace virda

#pragma once
// Clipping of screen lines, in 32-bit pixels, against the current viewport's rectangle
// (clip_left..clip_right x clip_top..clip_bottom, inclusive).
#include <cstdint>

#include "geometry/viewport.h"

namespace virda {

inline constexpr int REGION_LEFT = 1;    // x < clip_left
inline constexpr int REGION_RIGHT = 2;   // x > clip_right
inline constexpr int REGION_TOP = 4;     // y < clip_top
inline constexpr int REGION_BOTTOM = 8;  // y > clip_bottom

// Inline: each line asks it of both ends before anything else.
inline int region_code(int32_t x, int32_t y) {
    const Viewport& vp = viewport_now();
    int code = 0;
    if (x < vp.clip_left)
        code |= REGION_LEFT;
    else if (x > vp.clip_right)
        code |= REGION_RIGHT;
    if (y < vp.clip_top)
        code |= REGION_TOP;
    else if (y > vp.clip_bottom)
        code |= REGION_BOTTOM;
    return code;
}

// clip_line for a line with an end outside the rectangle.
int clip_line_across(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// 1 when part of the line lies in the rectangle: the four values are then the clipped end
// points, in the caller's order. 0 when nothing is visible (the values may have changed).
// Most lines lie wholly inside and come back as they are, decided here inline.
inline int clip_line(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    const Viewport& vp = viewport_now();
    if (x1 >= vp.clip_left && x1 <= vp.clip_right && x2 >= vp.clip_left && x2 <= vp.clip_right &&
        y1 >= vp.clip_top && y1 <= vp.clip_bottom && y2 >= vp.clip_top && y2 <= vp.clip_bottom)
        return 1;
    return clip_line_across(x1, y1, x2, y2);
}

}  // namespace virda

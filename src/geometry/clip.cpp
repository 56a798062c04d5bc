#include "geometry/clip.h"

#include <utility>

#include "geometry/viewport.h"

namespace virda {

namespace {

// a * b / c, truncated toward zero. The differences of two 32-bit coordinates need 33 bits
// and their product up to 66, so both are formed wider than the coordinates; the quotient
// always lies between the two coordinates it interpolates and fits again in 32 bits.
int64_t mul_div(int64_t a, int64_t b, int64_t c) {
    return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}

}  // namespace

int clip_line_across(int32_t& x1_ref, int32_t& y1_ref, int32_t& x2_ref, int32_t& y2_ref) {
    const Viewport& vp = viewport_now();
    const int64_t left = vp.clip_left, right = vp.clip_right;
    const int64_t top = vp.clip_top, bottom = vp.clip_bottom;
    int64_t x1 = x1_ref, y1 = y1_ref, x2 = x2_ref, y2 = y2_ref;

    const bool swapped = x1 > x2;
    if (swapped) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 > right || x2 < left) return 0;
    if (x1 < left) {
        if (x1 == x2) return 0;
        y1 = mul_div(y1 - y2, left - x2, x1 - x2) + y2;
        x1 = left;
    }
    if (x2 > right) {
        if (x1 == x2) return 0;
        y2 = y2 + mul_div(y2 - y1, x2 - right, x1 - x2);
        x2 = right;
    }

    if (y1 > bottom) {
        if (y2 > bottom) return 0;
        if (y1 == y2) return 0;
        x1 = mul_div(x1 - x2, bottom - y2, y1 - y2) + x2;
        y1 = bottom;
    } else if (y1 < top) {
        if (y2 < top) return 0;
        if (y1 == y2) return 0;
        x1 = mul_div(x2 - x1, y2 - top, y1 - y2) + x2;
        y1 = top;
    }

    int64_t edge = 0;
    bool beyond = false;
    if (y2 > bottom) {
        edge = bottom;
        beyond = true;
        if (y1 > bottom) return 0;
    } else if (y2 < top) {
        edge = top;
        beyond = true;
        if (y1 < top) return 0;
    }
    if (beyond) {
        if (y1 == y2) return 0;
        x2 = x2 + mul_div(x2 - x1, y2 - edge, y1 - y2);
        y2 = edge;
    }

    if (swapped) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    x1_ref = static_cast<int32_t>(x1);
    y1_ref = static_cast<int32_t>(y1);
    x2_ref = static_cast<int32_t>(x2);
    y2_ref = static_cast<int32_t>(y2);
    return 1;
}

}  // namespace virda

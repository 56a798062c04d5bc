#pragma once
// Filling a quadrilateral given in screen pixels, by scan lines drawn as solid lines, so the
// same fill works on every display back-end.
#include <cstdint>

namespace virda {

inline constexpr int POLYGON_MAX_CORNERS = 10;

// Corners in order around the outline (edges p0-p1, p1-p2, p2-p3, p3-p0); filled by the
// even-odd rule within the current viewport. A row's spans include both end columns; the
// row of an upper horizontal edge is not filled.
void fill_quad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
               int32_t y3, int16_t colour);

// A polygon of 3 to POLYGON_MAX_CORNERS corners in order around its outline, filled by the
// same even-odd scan lines (other counts draw nothing).
void fill_polygon(const int32_t* xs, const int32_t* ys, int n, int16_t colour);

}  // namespace virda

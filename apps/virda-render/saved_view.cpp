// The zoom to the saved view of a drawing: the view's centre and height, already fitted to
// the drawing area when the drawing was opened, become a zoom window in the viewport.
#include <cmath>
#include <cstdint>

#include "render_tool.h"
#include "dwg/drawing.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/program.h"

namespace virda::tool {

namespace {

constexpr double ZOOM_LIMIT = 9000;

bool adi() { return platform::variant() == platform::Variant::virdaadi; }

// The box's upper left corner (virdaadi: lower left) lands on the viewport's, scaled by the
// smaller of the two ratios so that the whole box stays visible.
bool zoom_window(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    Viewport& vp = viewport_now();
    const double bw = std::fabs(static_cast<double>(x1) - x0);
    const double bh = std::fabs(static_cast<double>(y1) - y0);
    if (bw == 0 || bh == 0) return false;
    const double fx = static_cast<double>(vp.clip_right - vp.clip_left) / bw;
    const double fy = static_cast<double>(vp.clip_bottom - vp.clip_top) / bh;
    const double f = fx < fy ? fx : fy;
    if (!(vp.full_scale_y != 0) || !(vp.scale_y * f / vp.full_scale_y < ZOOM_LIMIT)) return false;
    vp.scale_x *= f;
    vp.scale_y *= f;
    const int32_t rx0 = x0 - vp.clip_left, rx1 = x1 - vp.clip_left;
    const int32_t ry0 = y0 - vp.clip_top, ry1 = y1 - vp.clip_top;
    const int32_t l = rx1 > rx0 ? rx0 : rx1;
    const int32_t t = ry1 > ry0 ? ry0 : ry1;
    vp.offset_x = pixel_to_int32((static_cast<double>(vp.offset_x) + vp.clip_left + l) * f -
                                 vp.clip_left);
    if (adi())
        vp.offset_y = pixel_to_int32((static_cast<double>(vp.offset_y) + vp.clip_top + t) * f -
                                     vp.clip_top);
    else
        vp.offset_y = pixel_to_int32((static_cast<double>(vp.offset_y) - vp.clip_top - t) * f +
                                     vp.clip_top);
    return true;
}

int16_t to_i16(double v) { return static_cast<int16_t>(pixel_to_int32(v)); }

}  // namespace

void zoom_to_saved_view() {
    Viewport& vp = viewport_now();
    const double height = static_cast<double>(vp.clip_bottom - vp.clip_top);
    if (height == 0) return;
    const double r = static_cast<double>(vp.clip_right - vp.clip_left) / height;
    const double cx = vp.scale_x * drawing.view_centre_x - vp.offset_x;
    const double cy = adi() ? vp.scale_y * drawing.view_centre_y - vp.offset_y
                            : vp.offset_y - vp.scale_y * drawing.view_centre_y;
    const double h = std::fabs(vp.scale_y * drawing.view_height / 2);
    const double w = r < 1 ? h / r : h * r;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h)) return;
    int16_t left = static_cast<int16_t>(to_i16(cx - w) - 1);
    int16_t top = static_cast<int16_t>(to_i16(cy - h) - 1);
    int16_t right = static_cast<int16_t>(to_i16(cx + w) + 1);
    int16_t bottom = static_cast<int16_t>(to_i16(cy + h) + 1);
    if (right == left) ++right;
    if (bottom == top) ++bottom;
    zoom_window(left, top, right, bottom);
}

}  // namespace virda::tool

#include "viewer/zoom.h"

#include <cmath>
#include <cstdlib>

#include "config/device_config.h"
#include "dwg/drawing.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/program.h"
#include "services/messages.h"

namespace virda {

namespace {

// An offset computed in double, kept when it fits 32 bits.
bool fits_int32(double v) {
    return std::isfinite(v) && v >= -2147483648.0 && v < 2147483648.0;
}

int32_t saturated(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

bool zoom_window(const Box& box) {
    Viewport& vp = viewport_now();
    const double bw = std::abs(static_cast<double>(box.x1) - box.x0);
    const double bh = std::abs(static_cast<double>(box.y1) - box.y0);
    if (bw == 0 || bh == 0) return false;
    const double fx = static_cast<double>(vp.clip_right - vp.clip_left) / bw;
    const double fy = static_cast<double>(vp.clip_bottom - vp.clip_top) / bh;
    const double f = fx < fy ? fx : fy;
    // A viewport of no width or height would zero the scale, and every later zoom would
    // divide by it.
    if (!(f > 0)) return false;
    if (!(vp.full_scale_y > 0) || vp.scale_y * f / vp.full_scale_y >= ZOOM_LIMIT) {
        beep();
        return false;
    }

    const double x0 = box.x0 - static_cast<double>(vp.clip_left);
    const double x1 = box.x1 - static_cast<double>(vp.clip_left);
    const double y0 = box.y0 - static_cast<double>(vp.clip_top);
    const double y1 = box.y1 - static_cast<double>(vp.clip_top);
    const double l = x1 > x0 ? x0 : x1;
    const double t = y1 > y0 ? y0 : y1;
    const double left = vp.clip_left, top = vp.clip_top;
    const double ox = (vp.offset_x + left + l) * f - left;
    const double oy =
        y_axis_upwards() ? (vp.offset_y + top + t) * f - top : (vp.offset_y - top - t) * f + top;
    // Far from the origin a deep zoom can push the offsets past 32 bits, which would wrap
    // the picture elsewhere: refused like a zoom past the limit.
    if (!fits_int32(ox) || !fits_int32(oy)) {
        beep();
        return false;
    }
    vp.scale_x *= f;
    vp.scale_y *= f;
    vp.offset_x = static_cast<int32_t>(ox);
    vp.offset_y = static_cast<int32_t>(oy);
    vp.zoomed_out = 0;
    return true;
}

void pan_to(int16_t x, int16_t y) {
    Viewport& vp = viewport_now();
    const int16_t dx = static_cast<int16_t>(x - vp.clip_left - (vp.clip_right - vp.clip_left) / 2);
    const int16_t dy = static_cast<int16_t>(y - vp.clip_top - (vp.clip_bottom - vp.clip_top) / 2);
    // Many pans in one direction must not wrap the offset round.
    vp.offset_x = saturated(static_cast<int64_t>(vp.offset_x) + dx);
    vp.offset_y = saturated(y_axis_upwards() ? static_cast<int64_t>(vp.offset_y) + dy
                                             : static_cast<int64_t>(vp.offset_y) - dy);
}

void restore_full_view() {
    Viewport& vp = viewport_now();
    vp.scale_x = vp.full_scale_x;
    vp.scale_y = vp.full_scale_y;
    vp.offset_x = vp.full_offset_x;
    vp.offset_y = vp.full_offset_y;
}

void zoom_out_half() {
    Viewport& vp = viewport_now();
    vp.scale_x *= 0.5;
    vp.scale_y *= 0.5;
    const int32_t left = vp.clip_left, top = vp.clip_top;
    // 64-bit sums: an offset near the 32-bit limit plus the edge must not overflow; the
    // halved result always fits again.
    const int64_t ox = static_cast<int64_t>(vp.offset_x) + left;
    vp.offset_x = saturated(ox / 2 - left - (vp.clip_right - left) / 4);
    if (y_axis_upwards()) {
        const int64_t oy = static_cast<int64_t>(vp.offset_y) + top;
        vp.offset_y = saturated(oy / 2 - top - (vp.clip_bottom - top) / 4);
    } else {
        const int64_t oy = static_cast<int64_t>(vp.offset_y) - top;
        vp.offset_y = saturated(oy / 2 + top + (vp.clip_bottom - top) / 4);
    }
}

void zoom_out_button() {
    // Any zoom goes back to the full view (a saved view may lie further out than it); a view
    // this button halved halves again, so that each further press keeps zooming out.
    Viewport& vp = viewport_now();
    if (vp.scale_x != vp.full_scale_x && !vp.zoomed_out) {
        restore_full_view();
    } else {
        zoom_out_half();
        vp.zoomed_out = 1;
    }
}

void zoom_to_saved_view() {
    const Viewport& vp = viewport_now();
    if (!config_state.device.start_with_last_view || vp.content != CONTENT_DRAWING) return;
    const double width = static_cast<double>(vp.clip_right) - vp.clip_left;
    const double height = static_cast<double>(vp.clip_bottom) - vp.clip_top;
    // A viewport without height has no proportions to keep: take it as square.
    const double r = height != 0 ? std::fabs(width / height) : 1;
    const double cx = vp.scale_x * drawing.view_centre_x - vp.offset_x;
    const double cy = y_axis_upwards() ? vp.scale_y * drawing.view_centre_y - vp.offset_y
                                       : vp.offset_y - vp.scale_y * drawing.view_centre_y;
    const double h = std::fabs(vp.scale_y * drawing.view_height / 2);
    const double w = r < 1 ? (r > 0 ? h / r : h) : h * r;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h)) return;
    const double corners[4] = {cx - w, cy - h, cx + w, cy + h};
    int32_t c[4];
    for (int i = 0; i < 4; ++i) {
        // Corners beyond the 16-bit range of a box would wrap: such a view is left alone.
        const double v = std::trunc(corners[i]);
        if (v < -32767 || v > 32766) return;
        c[i] = static_cast<int32_t>(v);
    }
    Box box;
    box.x0 = static_cast<int16_t>(c[0] - 1);
    box.y0 = static_cast<int16_t>(c[1] - 1);
    box.x1 = static_cast<int16_t>(c[2] + 1);
    box.y1 = static_cast<int16_t>(c[3] + 1);
    if (box.x1 == box.x0) ++box.x1;
    if (box.y1 == box.y0) ++box.y1;
    zoom_window(box);
}

}  // namespace virda

#include "geometry/fit.h"

#include <cmath>

#include "geometry/view.h"
#include "platform/program.h"

namespace virda {

void fit_to_extents(Viewport& vp, const ViewBounds& b, double pixel_aspect) {
    // A display without aspect figures counts as square pixels rather than dividing by 0.
    if (!(pixel_aspect > 0) || !std::isfinite(pixel_aspect)) pixel_aspect = 1;
    const bool adi = platform::variant() == platform::Variant::virdaadi;
    const double width = static_cast<double>(vp.clip_right) - vp.clip_left - 2;
    const double height = static_cast<double>(vp.clip_bottom) - vp.clip_top - 2;

    double sx = 1, sy = 1;
    if (b.xmin != b.xmax)
        sx = adi ? width / (b.xmax - b.xmin) * pixel_aspect
                 : width / (b.xmax - b.xmin) / pixel_aspect;
    if (b.ymin != b.ymax) sy = height / (b.ymax - b.ymin);
    double s = sy < sx ? sy : sx;
    // A viewport of two pixels or less (or bounds given upside down) would give a zero or
    // mirrored scale, which the zoom code then divides by: show it at scale 1 instead.
    if (!(s > 0) || !std::isfinite(s)) s = 1;

    vp.zoomed_out = 0;
    vp.scale_y = vp.full_scale_y = s;
    vp.scale_x = vp.full_scale_x = adi ? s / pixel_aspect : s * pixel_aspect;
    vp.offset_x = vp.full_offset_x = pixel_to_int32(vp.scale_x * b.xmin - vp.clip_left - 1);
    if (adi)
        vp.offset_y = vp.full_offset_y = pixel_to_int32(s * b.ymin - vp.clip_top) - 1;
    else
        vp.offset_y = vp.full_offset_y = pixel_to_int32(vp.clip_bottom + s * b.ymin);
}

void set_view_direction(double x, double y, double z, const Vector3& ext_min,
                        const Vector3& ext_max, double pixel_aspect) {
    Viewport& vp = viewport_now();
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) {
        x = 0, y = 0, z = 1;
        vp.view_direction = Vector3{0, 0, 1};
    } else {
        vp.view_direction = Vector3{x / length, y / length, z / length};
    }
    // Tested on the values given, before normalising.
    vp.has_view_direction = (x != 0 || y != 0) ? 1 : 0;
    set_up_view();

    ViewBounds b{1e20, -1e20, 1e20, -1e20};
    for (int corner = 0; corner < 8; corner++) {
        double px = (corner & 1) ? ext_max.x : ext_min.x;
        double py = (corner & 2) ? ext_max.y : ext_min.y;
        double pz = (corner & 4) ? ext_max.z : ext_min.z;
        // Bounds as to_screen will map them: a view straight from below (x and y both 0)
        // has no 3D view, and projecting its corners would fit a mirror image instead.
        if (viewing.view_3d) project_point(px, py, pz);
        if (px < b.xmin) b.xmin = px;
        if (px > b.xmax) b.xmax = px;
        if (py < b.ymin) b.ymin = py;
        if (py > b.ymax) b.ymax = py;
    }
    fit_to_extents(vp, b, pixel_aspect);
}

}  // namespace virda

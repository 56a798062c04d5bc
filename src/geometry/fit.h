#pragma once
// Giving the current viewport a view direction and fitting its window mapping to the
// drawing extents as seen from that direction.
#include "geometry/vector.h"
#include "geometry/viewport.h"

namespace virda {

// Projected bounds of the extents on the view plane.
struct ViewBounds {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// Sets scale_x, scale_y, offset_x, offset_y of vp and their full-view copies so that the
// bounds fill its rectangle, the lower left corner one pixel inside. pixel_aspect is the
// display's (the viewer's display state).
void fit_to_extents(Viewport& vp, const ViewBounds& bounds, double pixel_aspect);

// Gives the current viewport the direction (x, y, z), normalised, sets up the view and fits
// the box ext_min..ext_max (the drawing header's extents, left unchanged) to the viewport.
// A zero direction is taken as the plan view (0, 0, 1).
void set_view_direction(double x, double y, double z, const Vector3& ext_min,
                        const Vector3& ext_max, double pixel_aspect);

}  // namespace virda

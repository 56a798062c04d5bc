#pragma once
// The viewing transformation of the current viewport: a parallel projection along its view
// direction, then the window mapping onto its pixels.
#include <cstdint>

#include "geometry/vector.h"

namespace virda {

inline constexpr double VIEW_EPSILON = 1e-6;

// Rebuilt by set_up_view for the current viewport; all zero at program start.
struct ViewingState {
    Vector3 view_reference_point;  // always the origin
    Vector3 view_plane_normal;     // the negated, normalised view direction
    Vector3 view_up;               // world direction shown upwards
    Vector3 projection_direction;  // the view direction itself, not normalised
    // Rows 0 to 2 the rotation, row 3 the translation: (x, y, z, 1) * view_matrix.
    double view_matrix[4][3] = {};
    Vector3 projected_direction;
    double projection_shear[2] = {};
    uint8_t view_3d = 0;  // from the viewport's has_view_direction; 0 skips the projection
};

extern ViewingState viewing;
void reset_viewing();

// virdaadi's display counts y upwards: the window mapping, and the zoom and pan built on it,
// turn y over there.
bool y_axis_upwards();

// Rebuilds the viewing state from the current viewport. Degenerate vectors are reported with
// a bell message on standard output and leave the previous vector in place.
void set_up_view();

// View matrix and shear only: x, y become view-plane coordinates; z is left as it was.
void project_point(double& x, double& y, double& z);

// Insert transforms (when with_inserts), projection (when view_3d), window mapping; x and y
// come back as pixels, z as it was after the insert transforms.
void to_screen(double& x, double& y, double& z, bool with_inserts);

// Both end points as to_screen does; returns the number of linetype pattern repetitions
// along the line (measured in the world xy plane after the insert transforms), or 0 when the
// line is to be drawn solid.
double line_to_screen(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2,
                      bool with_inserts);

// The linetype of the entity being drawn, as line_to_screen needs it. The renderer installs
// a query that returns 1 with the linetype's pattern_pixels and unit_length when linetypes
// are switched on and the entity's linetype is not the continuous one (index 0), 0
// otherwise. Without a query (nullptr, the default) every line is solid.
using LinetypeQuery = int (*)(double* pattern_pixels, double* unit_length);
void set_linetype_query(LinetypeQuery query);

// Bounds of the points that to_screen and line_to_screen map while a probe is set, in world
// coordinates (after the insert transforms, before the projection): the extents of what a
// walk draws. Points that are not finite are left out.
struct WorldBounds {
    Vector3 min{1e308, 1e308, 1e308}, max{-1e308, -1e308, -1e308};
    uint64_t points = 0;
    void add(double x, double y, double z);
};
void set_world_probe(WorldBounds* probe);  // nullptr: no probe
bool world_probe_set();

// A pixel coordinate as the drawers take it: truncated toward zero through a 64-bit integer,
// keeping the low 32 bits. Values beyond the 64-bit range (and NaN) give the processor's
// "integer indefinite", whose low 32 bits are 0.
inline int32_t pixel_to_int32(double v) {
    int64_t wide = INT64_MIN;
    if (v >= -0x1p63 && v < 0x1p63) wide = static_cast<int64_t>(v);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

}  // namespace virda

/*
 * Turns world points into pixels for the current viewport. set_up_view reads the viewport's
 * direction into viewing, builds the view matrix and then derives the shear from it; to_screen and
 * line_to_screen take points through the insert stack, the extents probe, the projection when
 * view_3d is set, and the window mapping. viewing holds one view at a time, so set_up_view must
 * run again when the current viewport or its direction changes, while scales and offsets are read
 * afresh for each point.
 */
#include "geometry/view.h"

#include <cmath>

#include "geometry/inserts.h"
#include "geometry/viewport.h"
#include "platform/program.h"

namespace virda {

ViewingState viewing;

bool y_axis_upwards() {
    return platform::variant() == platform::Variant::virdaadi;
}

namespace {

LinetypeQuery linetype_query = nullptr;
WorldBounds* world_probe = nullptr;  // the extents walk's

// Shortest pattern, in pixels, that is still drawn dashed (a single-precision constant).
constexpr float DASH_MIN_PIXELS = 5.0f;

void report(const char* message) {
    platform::std_printf("%s", message);
}

double abs_sum(double x, double y, double z) {
    return std::fabs(x) + std::fabs(y) + std::fabs(z);
}

// Starts with the translation and multiplies further steps onto its right, each mixing two
// columns: the first clears the normal's y part, the second its x part, and the last turns the
// picture until view_up points up the screen.
void build_view_matrix() {
    double(&m)[4][3] = viewing.view_matrix;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) m[i][j] = i == j ? 1.0 : 0.0;
    m[3][0] = -viewing.view_reference_point.x;
    m[3][1] = -viewing.view_reference_point.y;
    m[3][2] = -viewing.view_reference_point.z;

    const Vector3 n = viewing.view_plane_normal;
    const double d = std::sqrt(n.y * n.y + n.z * n.z);
    // A view along the x axis leaves no y or z part to clear, and d would be a zero divisor.
    if (d > VIEW_EPSILON) {
        const double a = -n.y / d, b = -n.z / d;
        for (int i = 0; i < 4; i++) {
            const double c1 = m[i][1], c2 = m[i][2];
            m[i][1] = c1 * b - c2 * a;
            m[i][2] = c1 * a + c2 * b;
        }
    }
    {
        // Column 2 is not rotated here (c0*a + c2*b, not -c0*a + c2*b): it only serves as
        // the depth and for the shear, and the two screen axes come out right either way.
        const double a = n.x, b = d;
        for (int i = 0; i < 4; i++) {
            const double c0 = m[i][0], c2 = m[i][2];
            m[i][0] = c0 * b + c2 * a;
            m[i][2] = c0 * a + c2 * b;
        }
    }
    const Vector3 u = viewing.view_up;
    // view_up is a direction, so the translation in row 3 stays out of these sums.
    const double c = u.x * m[0][0] + u.y * m[1][0] + u.z * m[2][0];
    const double e1 = u.x * m[0][1] + u.y * m[1][1] + u.z * m[2][1];
    const double e = std::sqrt(c * c + e1 * e1);
    if (e < VIEW_EPSILON) report("\aSet-view-up along view plane normal");
    // A view-up exactly along the normal (possible when an invalid normal left an older one
    // in place) has no direction on the screen: leave the axes as they are instead of 0/0.
    if (e == 0) return;
    // This rotation takes (c, e1) to (0, e). With c = 3 and e1 = 4, e is 5, a is 0.6 and b is 0.8:
    // x becomes 3 * 0.8 - 4 * 0.6 = 0 and y becomes 3 * 0.6 + 4 * 0.8 = 5.
    const double a = c / e, b = e1 / e;
    for (int i = 0; i < 4; i++) {
        const double c0 = m[i][0], c1 = m[i][1];
        m[i][0] = c0 * b - c1 * a;
        m[i][1] = c0 * a + c1 * b;
    }
}

// The shear is how far x and y drift per unit of depth along the projection direction. When that
// direction is opposite to the normal, r[0] and r[1] are zero up to rounding and so is the shear;
// a direction with no depth part gets none, which avoids the division.
void compute_shear() {
    const double(&m)[4][3] = viewing.view_matrix;
    const Vector3 p = viewing.projection_direction;
    double r[3];
    for (int j = 0; j < 3; j++) r[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j];
    viewing.projected_direction = Vector3{r[0], r[1], r[2]};
    if (std::fabs(r[2]) >= VIEW_EPSILON) {
        viewing.projection_shear[0] = r[0] / r[2];
        viewing.projection_shear[1] = r[1] / r[2];
    } else {
        viewing.projection_shear[0] = 0;
        viewing.projection_shear[1] = 0;
    }
}

void map_to_window(double& x, double& y) {
    const Viewport& vp = viewport_now();
    x = vp.scale_x * x - vp.offset_x;
    // fit_to_extents gives offset_y a different sign and meaning for each of these branches, so
    // the two places must change together.
    if (y_axis_upwards())
        y = vp.scale_y * y - vp.offset_y;
    else
        y = vp.offset_y - vp.scale_y * y;
}

double repetition_count(double x1, double y1, double x2, double y2) {
    double pattern_pixels = 0, unit_length = 0;
    if (linetype_query == nullptr || !linetype_query(&pattern_pixels, &unit_length)) return 0;
    // The negated comparison also turns NaN into a solid line.
    if (!(pattern_pixels > DASH_MIN_PIXELS)) return 0;
    // A zero or negative pattern length (a bad linetype scale) cannot be repeated.
    if (!(unit_length > 0)) return 0;
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) / unit_length;
}

}  // namespace

// view_3d becomes 0 together with the matrix, so the mapping skips the zero matrix until
// set_up_view has run.
void reset_viewing() {
    viewing = ViewingState{};
}

void set_linetype_query(LinetypeQuery query) {
    linetype_query = query;
}

void set_up_view() {
    const Viewport& vp = viewport_now();
    viewing.view_reference_point = Vector3{0, 0, 0};
    double dx = vp.view_direction.x, dy = vp.view_direction.y, dz = vp.view_direction.z;
    viewing.view_3d = vp.has_view_direction;
    // A viewport that has just been reset has a zero direction and becomes a plan view here.
    if (abs_sum(dx, dy, dz) < VIEW_EPSILON) {
        dx = 0, dy = 0, dz = 1;
        viewing.view_3d = 0;
    }

    // Looking along z, the z axis itself has no direction on the screen, so y serves as up
    // instead.
    const bool along_z = std::fabs(dz) >= VIEW_EPSILON && std::fabs(dy) < VIEW_EPSILON &&
                         std::fabs(dx) < VIEW_EPSILON;
    const Vector3 up = along_z ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
    if (abs_sum(up.x, up.y, up.z) >= VIEW_EPSILON)
        viewing.view_up = up;
    else
        report("\aNo set-view-up direction");

    const Vector3 normal{-dx, -dy, -dz};
    const double length = vector_length(normal);
    if (length >= VIEW_EPSILON)
        scale_vector(viewing.view_plane_normal, normal, 1.0 / length);
    else
        report("\aInvalid view plane normal");

    if (abs_sum(dx, dy, dz) >= VIEW_EPSILON)
        viewing.projection_direction = Vector3{dx, dy, dz};
    else
        report("\aNo direction of projection");

    // The shear is computed from the finished matrix, so this order is fixed.
    build_view_matrix();
    compute_shear();
}

void project_point(double& x, double& y, double& z) {
    const double(&m)[4][3] = viewing.view_matrix;
    double w[3];
    for (int j = 0; j < 3; j++) w[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
    // Slides the point along the line of sight to depth 0, so points on one such line share a
    // position.
    x = w[0] - w[2] * viewing.projection_shear[0];
    y = w[1] - w[2] * viewing.projection_shear[1];
}

// The limits start inverted, so the first accepted point sets both of them; while points is 0 they
// describe no box. Infinite values are refused because one would stay in the limits for good.
void WorldBounds::add(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    min = Vector3{std::fmin(min.x, x), std::fmin(min.y, y), std::fmin(min.z, z)};
    max = Vector3{std::fmax(max.x, x), std::fmax(max.y, y), std::fmax(max.z, z)};
    ++points;
}

// Only the pointer is kept: the caller's object must outlive its use here, until another probe or
// nullptr replaces it.
void set_world_probe(WorldBounds* probe) {
    world_probe = probe;
}

bool world_probe_set() {
    return world_probe != nullptr;
}

void to_screen(double& x, double& y, double& z, bool with_inserts) {
    if (with_inserts) apply_inserts(x, y, z);
    if (world_probe) world_probe->add(x, y, z);
    if (viewing.view_3d) {
        // The projection leaves z alone: callers get the depth after the inserts.
        project_point(x, y, z);
    }
    map_to_window(x, y);
}

double line_to_screen(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2,
                      bool with_inserts) {
    if (with_inserts) {
        apply_inserts(x1, y1, z1);
        apply_inserts(x2, y2, z2);
    }
    if (world_probe) {
        world_probe->add(x1, y1, z1);
        world_probe->add(x2, y2, z2);
    }
    // Must come before the projection and mapping, which overwrite the world coordinates in place.
    const double count = repetition_count(x1, y1, x2, y2);
    if (viewing.view_3d) {
        project_point(x1, y1, z1);
        project_point(x2, y2, z2);
    }
    map_to_window(x1, y1);
    map_to_window(x2, y2);
    return count;
}

}  // namespace virda

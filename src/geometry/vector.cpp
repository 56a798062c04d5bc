/*
 * Does the vector arithmetic and builds the coordinate system that an extrusion direction defines:
 * a reference axis crossed with the normal gives x, the normal crossed with x gives y, and the
 * three become matrix columns that multiply a point. Vector results are formed in full before they
 * are stored, which lets a caller pass an input as the output.
 */
#include "geometry/vector.h"

#include <cmath>

namespace virda {

void copy_vector(Vector3& dst, const Vector3& src) {
    dst = src;
}

void cross_product(Vector3& out, const Vector3& a, const Vector3& b) {
    Vector3 r{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = r;
}

double vector_length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void scale_vector(Vector3& out, const Vector3& v, double s) {
    out = Vector3{v.x * s, v.y * s, v.z * s};
}

int normalize(Vector3& out, const Vector3& v) {
    double length = vector_length(v);
    // Only an exact zero is refused; a very short vector is still brought to length 1.
    if (length == 0) {
        out = Vector3{};
        return 0;
    }
    scale_vector(out, v, 1.0 / length);
    return 1;
}

void identity_matrix(Matrix4& m) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m.m[i][j] = i == j ? 1.0 : 0.0;
}

void axes_matrix(Matrix4& m, const Vector3& ax, const Vector3& ay, const Vector3& az) {
    identity_matrix(m);
    const Vector3* axes[3] = {&ax, &ay, &az};
    for (int j = 0; j < 3; j++) {
        m.m[0][j] = axes[j]->x;
        m.m[1][j] = axes[j]->y;
        m.m[2][j] = axes[j]->z;
    }
}

void arbitrary_x_axis(Vector3& out, const Vector3& n) {
    // The limit is a single-precision constant; compared in double after widening.
    const double limit = ARBITRARY_AXIS_LIMIT;
    // A normal close to the z axis is nearly parallel to WORLD_Z, and their cross product would
    // almost vanish. Normal (0, 0, 1) with WORLD_Y gives x axis (1, 0, 0); normal (1, 0, 0) with
    // WORLD_Z gives (0, 1, 0).
    const Vector3& reference =
        (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? WORLD_Y : WORLD_Z;
    cross_product(out, reference, n);
    normalize(out, out);
}

void extrusion_matrix(const Vector3& n, Matrix4& m) {
    Vector3 normal = n;
    if (normal.x == 0 && normal.y == 0 && normal.z == 0) {
        identity_matrix(m);
        return;
    }
    Vector3 ax, ay;
    arbitrary_x_axis(ax, normal);
    cross_product(ay, normal, ax);
    normalize(ay, ay);
    axes_matrix(m, ax, ay, normal);
}

// For n = (0, 0, -1) the axes are (-1, 0, 0), (0, 1, 0) and n, so p = (1, 2, 3) becomes (-1, 2,
// -3).
void extrusion_to_world(Vector3& out, const Vector3& p, const Vector3& n) {
    Matrix4 m;
    extrusion_matrix(n, m);
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double r[3];
    for (int i = 0; i < 3; i++)
        r[i] = m.m[i][0] * v[0] + m.m[i][1] * v[1] + m.m[i][2] * v[2] + m.m[i][3] * v[3];
    out = Vector3{r[0], r[1], r[2]};
}

}  // namespace virda

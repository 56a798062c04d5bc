#pragma once
// Three-dimensional vectors and the 4 x 4 matrices of the geometry, in double precision, and
// the entity coordinate system that an extrusion direction defines.

namespace virda {

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

// Row-major: m[row][column]. Rows and column 3 hold the homogeneous part.
struct Matrix4 {
    double m[4][4] = {};
};

inline constexpr Vector3 WORLD_Y{0, 1, 0};
inline constexpr Vector3 WORLD_Z{0, 0, 1};
// A normal whose x and y parts are both below this (strictly) takes WORLD_Y as the reference
// axis of its entity coordinate system.
inline constexpr float ARBITRARY_AXIS_LIMIT = 1.0f / 64.0f;

void copy_vector(Vector3& dst, const Vector3& src);
// out = a x b; out may be a or b.
void cross_product(Vector3& out, const Vector3& a, const Vector3& b);
double vector_length(const Vector3& v);
// out = s * v; out may be v.
void scale_vector(Vector3& out, const Vector3& v, double s);
// out = v / |v|; out may be v. A zero vector gives the zero vector and returns 0.
int normalize(Vector3& out, const Vector3& v);

void identity_matrix(Matrix4& m);
// Identity, then columns 0, 1, 2 = ax, ay, az.
void axes_matrix(Matrix4& m, const Vector3& ax, const Vector3& ay, const Vector3& az);

// The unit x axis of the entity coordinate system of normal n (zero vector for a zero n).
void arbitrary_x_axis(Vector3& out, const Vector3& n);
// Columns: the unit x axis, the unit y axis and n itself (not normalised). A zero normal
// gives the identity, so that such an entity is drawn as if it had none.
void extrusion_matrix(const Vector3& n, Matrix4& m);
// The point p, given in the entity coordinate system of n, in world coordinates; out may be p.
void extrusion_to_world(Vector3& out, const Vector3& p, const Vector3& n);

}  // namespace virda

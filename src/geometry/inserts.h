#pragma once
// The stack of block-reference transforms that are active while a block's entities are drawn.
// The text and shape drawers push their text frame on it too.
#include <cstdint>

#include "geometry/vector.h"

namespace virda {

// One active insert (or text frame). The root at the bottom is all zero and never applied.
struct InsertFrame {
    Vector3 origin;  // accumulated over the enclosing frames
    Vector3 scale;
    uint8_t scaled = 0;  // a scale factor is not exactly 1
    Vector3 pivot;       // equal to origin: the frame scales and rotates about it
    Vector3 extrusion;
    uint8_t extruded = 0;
    uint8_t rotated = 0;  // the angle is not exactly 0
    double cos_angle = 0, sin_angle = 0;
    uint8_t active = 0;  // scales, rotates or extrudes
    InsertFrame* parent = nullptr;
    InsertFrame* child = nullptr;
};

extern InsertFrame* insert_top;

// A zeroed root frame as the only frame; callers free an older stack first.
void reset_inserts();
// Frees every frame, the root included.
void free_inserts();
// A frame whose origin is the top's origin plus the offset. Without a root (nothing reset
// yet) a root is made first.
void push_insert(double x, double y, double z, double sx, double sy, double sz, double angle);
// Tilts the top frame by an extrusion direction (an insert or text with its own one): the
// frame becomes extruded and active. Nothing happens with only the root on the stack.
void extrude_top_insert(const Vector3& extrusion);
// Back to the parent; the root itself is never popped.
void pop_insert();
// Carries a point from the innermost block's coordinates to world coordinates, in place.
// With only the root on the stack the point is unchanged.
void apply_inserts(double& x, double& y, double& z);
// Product of |x scale| over the scaled frames above the root; 1 when there are none.
double insert_scale();

}  // namespace virda

/*
 * Keeps a linked stack of block transforms and carries points through it from the innermost frame
 * outwards. push_insert sums the offsets without turning or scaling them, so apply_inserts first
 * adds the top frame's summed origin and then lets each active frame scale, rotate and tilt the
 * point about its own pivot, which also moves the inner origins into place. insert_top is the one
 * owner of the frames, so pushes and pops must pair up.
 */
#include "geometry/inserts.h"

#include <cmath>
#include <new>

#include "geometry/last_value.h"

namespace virda {

InsertFrame* insert_top = nullptr;

namespace {

InsertFrame* new_frame() {
    // Out of memory is fatal in the program; the shell's fatal path is above this layer, so
    // the allocation's own failure ends the program the same way.
    return new InsertFrame{};
}

}  // namespace

void free_inserts() {
    while (insert_top) {
        InsertFrame* parent = insert_top->parent;
        delete insert_top;
        insert_top = parent;
    }
}

void reset_inserts() {
    free_inserts();
    insert_top = new_frame();
}

void push_insert(double x, double y, double z, double sx, double sy, double sz, double angle) {
    if (!insert_top) reset_inserts();
    InsertFrame* f = new_frame();
    // With a parent at (10, 0) turned by 90 degrees and an offset of (5, 0), the sum is (15, 0);
    // the parent's own rotation about (10, 0) later takes that to (10, 5).
    f->origin = {insert_top->origin.x + x, insert_top->origin.y + y, insert_top->origin.z + z};
    f->pivot = f->origin;
    f->scale = {sx, sy, sz};
    f->scaled = sx != 1.0 || sy != 1.0 || sz != 1.0;
    f->extruded = 0;
    // At angle 0 the stored cosine stays 0 as well, so the pair may be used only while rotated is
    // set.
    if (angle != 0.0) {
        // Copies of a block mostly come at a few rotations.
        static LastCosSin last;
        last.of(angle, f->cos_angle, f->sin_angle);
        f->rotated = 1;
    }
    f->active = f->scaled || f->rotated;
    f->parent = insert_top;
    insert_top->child = f;
    insert_top = f;
}

void extrude_top_insert(const Vector3& extrusion) {
    if (!insert_top || !insert_top->parent) return;
    insert_top->extrusion = extrusion;
    insert_top->extruded = 1;
    insert_top->active = 1;
}

void pop_insert() {
    if (!insert_top || !insert_top->parent) return;
    InsertFrame* old = insert_top;
    insert_top = old->parent;
    insert_top->child = nullptr;
    delete old;
}

void apply_inserts(double& x, double& y, double& z) {
    if (!insert_top) return;
    Vector3 p{x + insert_top->origin.x, y + insert_top->origin.y, z + insert_top->origin.z};
    for (const InsertFrame* f = insert_top; f->parent; f = f->parent) {
        if (!f->active) continue;
        p = {p.x - f->pivot.x, p.y - f->pivot.y, p.z - f->pivot.z};
        if (f->scaled) p = {p.x * f->scale.x, p.y * f->scale.y, p.z * f->scale.z};
        if (f->rotated) {
            p = {p.x * f->cos_angle - p.y * f->sin_angle, p.x * f->sin_angle + p.y * f->cos_angle,
                 p.z};
        }
        // The tilt comes last: scale and rotation act inside the entity coordinate system, and
        // this step leaves it.
        if (f->extruded) extrusion_to_world(p, p, f->extrusion);
        p = {p.x + f->pivot.x, p.y + f->pivot.y, p.z + f->pivot.z};
    }
    x = p.x, y = p.y, z = p.z;
}

double insert_scale() {
    double s = 1.0;
    if (!insert_top) return s;
    for (const InsertFrame* f = insert_top; f->parent; f = f->parent) {
        // Mirroring does not change a size, hence the absolute value: x scales of -2 and 0.5 give
        // 1.
        if (f->scaled) s *= std::fabs(f->scale.x);
    }
    return s;
}

}  // namespace virda

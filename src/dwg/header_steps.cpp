#include "dwg/drawing.h"

namespace virda::opening {

void reset_for_new_drawing() {}

int allocate_tables() { return 1; }

void use_saved_view_direction(const Vector3& direction) { (void)direction; }

void add_projected_view_target(const Vector3& target, double& centre_x, double& centre_y) {
    (void)target;
    (void)centre_x;
    (void)centre_y;
}

int read_rest_of_drawing() { return 1; }

void free_drawing_parts() {}

void opening_failed() {}

}  // namespace virda::opening

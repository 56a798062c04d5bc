#include "dwg/drawing.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "geometry/view.h"

namespace virda::opening {

void reset_for_new_drawing() {}

int allocate_tables() { return virda::allocate_tables(); }

void use_saved_view_direction(const Vector3& direction) { (void)direction; }

void add_projected_view_target(const Vector3& target, double& centre_x, double& centre_y) {
    (void)target;
    (void)centre_x;
    (void)centre_y;
}

int read_rest_of_drawing() {
    set_up_view();
    read_linetypes();
    read_layers();
    read_blocks();
    read_styles();
    set_up_section_windows();
    return 1;
}

void free_drawing_parts() {
    free_tables();
    free_section_windows();
}

void opening_failed() {}

}  // namespace virda::opening

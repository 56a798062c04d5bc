/*
 * Carries out the steps open_drawing and close_drawing delegate, passing each to the table, view,
 * font or insert code.
 */
#include "display/display_state.h"
#include "dwg/drawing.h"
#include "dwg/extents.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "geometry/fit.h"
#include "geometry/inserts.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "render/shx_font.h"

namespace virda::opening {

void reset_for_new_drawing() {
    reset_inserts();
    reset_font_state();
}

int allocate_tables() {
    return virda::allocate_tables();
}

// Runs a second time when the header's extents are unset, since they can be measured only once the
// tables are read.
void use_saved_view_direction(const Vector3& direction) {
    fit_view_to_drawing(direction.x, direction.y, direction.z);
}

void add_projected_view_target(const Vector3& target, double& centre_x, double& centre_y) {
    // Copies, because project_point overwrites its arguments and the stored target must stay
    // unprojected.
    double x = target.x, y = target.y, z = target.z;
    project_point(x, y, z);
    centre_x += x;
    centre_y += y;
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
    free_inserts();
}

// Frees nothing: whatever is open stays so until close_drawing.
void opening_failed() {
    viewport_now().content = CONTENT_NONE;
}

}  // namespace virda::opening

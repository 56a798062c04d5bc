#include "dwg/extents.h"

#include <cmath>

#include "display/display_state.h"
#include "display/line.h"
#include "dwg/blocks.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "geometry/fit.h"
#include "geometry/inserts.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "render/render_state.h"

namespace virda {

namespace {

void no_line(int16_t, int16_t, int16_t, int16_t, int16_t) {}

// One walk of the drawing with nothing drawn, in plan view, mapped by `fit` (or one pixel
// per unit): drawers decide chords and small texts by their size on the screen.
WorldBounds measure(const ViewBounds* fit) {
    Viewport& vp = viewport_now();
    vp.has_view_direction = 0;
    vp.view_direction = Vector3{0, 0, 1};
    set_up_view();
    if (fit) {
        fit_to_extents(vp, *fit, display_state.pixel_aspect);
    } else {
        vp.scale_x = vp.scale_y = 1;
        vp.offset_x = vp.offset_y = 0;
    }
    WorldBounds b;
    set_world_probe(&b);
    walk_drawing();
    set_world_probe(nullptr);
    return b;
}

// Measures what the open drawing draws; 0 when it draws nothing. Everything the walks touch
// is put back, so the drawing that follows is drawn as if they had not run.
int measure_drawing(Vector3& min, Vector3& max) {
    const Viewport saved_viewport = viewport_now();
    const ViewingState saved_viewing = viewing;
    const EntityState saved_entity = entity_state;
    const BlockNesting saved_nesting = block_nesting;
    const RenderState saved_render = render;
    const LineOutput saved_output = current_line_output();
    set_line_output(no_line);
    entity_state.measuring = 1;

    WorldBounds b = measure(nullptr);
    if (b.points) {
        // Again at the scale of the fit, where arcs get their chords and texts their strokes.
        const ViewBounds first{b.min.x, b.max.x, b.min.y, b.max.y};
        const WorldBounds second = measure(&first);
        if (second.points) b = second;
    }

    set_line_output(saved_output);
    render = saved_render;
    block_nesting = saved_nesting;
    entity_state = saved_entity;
    viewing = saved_viewing;
    viewport_now() = saved_viewport;
    free_inserts();
    reset_inserts();
    if (!b.points) return 0;
    min = b.min;
    max = b.max;
    return 1;
}

}  // namespace

bool extents_unset(const Vector3& min, const Vector3& max) {
    const double v[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
    for (double d : v)
        if (!std::isfinite(d)) return true;
    return min.x > max.x || min.y > max.y || min.z > max.z;
}

void find_fit_extents() {
    Drawing& d = drawing;
    if (!extents_unset(d.ext_min, d.ext_max)) {
        d.fit_min = d.ext_min;
        d.fit_max = d.ext_max;
        d.fit_from = EXTENTS_HEADER;
        d.fit_known = 1;
        return;
    }
    if (d.fit_known || !d.ready) {
        if (!d.fit_known) d.fit_min = d.ext_min, d.fit_max = d.ext_max;
        return;
    }
    d.fit_known = 1;
    if (measure_drawing(d.fit_min, d.fit_max)) {
        d.fit_from = EXTENTS_MEASURED;
        return;
    }
    // Nothing to see: the saved view's window keeps the picture where the drawing was left.
    const double half_h = d.view_height / 2;
    const double half_w = half_h * (d.view_aspect > 0 ? d.view_aspect : 1);
    d.fit_min = Vector3{d.view_centre_x - half_w, d.view_centre_y - half_h, 0};
    d.fit_max = Vector3{d.view_centre_x + half_w, d.view_centre_y + half_h, 0};
    d.fit_from = EXTENTS_SAVED_VIEW;
    if (extents_unset(d.fit_min, d.fit_max)) {
        d.fit_min = d.ext_min;
        d.fit_max = d.ext_max;
    }
}

void fit_view_to_drawing(double x, double y, double z) {
    find_fit_extents();
    set_view_direction(x, y, z, drawing.fit_min, drawing.fit_max, display_state.pixel_aspect);
}

}  // namespace virda

/*
 * Points the slots of one global table at plain, dashed or shape-text drawers according to render
 * flags, which are read only when a select function runs, so a flag changed later needs that
 * function called again.
 */
#include "render/draw_ops.h"

#include "display/line.h"
#include "render/arcs.h"
#include "render/lines.h"
#include "render/render_state.h"
#include "render/text_draw.h"

namespace virda {

DrawOps plain_draw_ops() {
    return DrawOps{draw_text_plain, draw_line_solid, draw_arc_plain, draw_wide_arc_plain};
}

DrawOps draw_ops = plain_draw_ops();

void init_draw_ops() {
    // virdaadi's line request is installed below draw_line_solid (set_line_output), so the
    // clipping line serves both programs.
    draw_ops.draw_line_solid = draw_line_solid;
    install_linetype_query();
    select_line_ops();
    select_text_op();
    set_arc_resolution();
}

// The line slot stays solid either way: draw_line_dashed needs an extra repetition count and draws
// its own pieces through that slot.
void select_line_ops() {
    draw_ops.draw_arc = render.linetypes_enabled ? draw_arc_dashed : draw_arc_plain;
    draw_ops.draw_wide_arc = render.linetypes_enabled ? draw_wide_arc_dashed : draw_wide_arc_plain;
}

void select_text_op() {
    draw_ops.draw_text = render.shape_text_enabled ? draw_text_shapes : draw_text_plain;
}

}  // namespace virda

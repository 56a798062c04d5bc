#include "render/render_state.h"

#include "render/arcs.h"
#include "render/draw_ops.h"

namespace virda {

RenderState render;

void RenderState::reset() {
    *this = RenderState{};
    set_arc_resolution();
}

void set_render_settings(uint8_t linetypes_enabled, uint8_t shape_text_enabled,
                         uint8_t area_fills_enabled, uint8_t low_resolution_arcs) {
    render.linetypes_enabled = linetypes_enabled != 0;
    render.shape_text_enabled = shape_text_enabled != 0;
    render.area_fills_enabled = area_fills_enabled != 0;
    render.low_resolution_arcs = low_resolution_arcs != 0;
    select_line_ops();
    select_text_op();
    set_arc_resolution();
}

}  // namespace virda

/*
 * Holds the renderer's shared globals and brings them to a known state. reset_render returns them
 * to their defaults with the settings off, and set_render_settings then stores the four switches
 * before it reselects what depends on them.
 */
#include "render/render_state.h"

#include "render/arcs.h"
#include "render/draw_ops.h"
#include "render/entity_attributes.h"
#include "render/render_tables.h"
#include "render/shx_font.h"
#include "render/text_draw.h"

namespace virda {

RenderState render;
EntityAttributes current_entity;
RenderTables render_tables;

void RenderState::reset() {
    *this = RenderState{};
    // The assignment above leaves arc_step_table all zero, so the thresholds have to be filled in
    // again after it, not before.
    set_arc_resolution();
}

void reset_render() {
    render.reset();
    current_entity = EntityAttributes{};
    draw_ops = plain_draw_ops();
    shx.reset();
    reset_font_state();
    shape_state.reset();
    set_font_message(nullptr);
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

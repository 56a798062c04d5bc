#pragma once
// The table of drawing operations through which the entity decoder draws texts, lines and
// arcs. Switching a setting swaps entries, so that a feature switched off costs nothing in
// the drawing loop.
#include <cstdint>

#include "render/arcs.h"       // the arc slot's geometry
#include "render/text_draw.h"  // the two drawers of the text slot

namespace virda {

// colour; insertion point x, y, z (entity coordinates); height; text (NUL-terminated, with
// %% escapes); rotation (radians); width factor; generation (2 backwards, 4 upside down);
// style index.
using TextOp = void (*)(int16_t colour, double x, double y, double z, double height,
                        const char* text, double rotation, double width_factor, uint8_t generation,
                        uint8_t style);
using LineOp = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour);
// colour; the arc (its centre written back as give_back asks).
using ArcOp = void (*)(int16_t colour, ArcGeometry& arc, bool with_inserts, ArcReturn give_back);
// colour; centre; radius, start angle, sweep; start and end width.
using WideArcOp = void (*)(int16_t colour, double& cx, double& cy, double radius, double start,
                           double sweep, bool with_inserts, double start_width, double end_width);

struct DrawOps {
    TextOp draw_text = nullptr;
    LineOp draw_line_solid = nullptr;
    ArcOp draw_arc = nullptr;
    WideArcOp draw_wide_arc = nullptr;
};

extern DrawOps draw_ops;

// The plain drawers, which the table holds before init_draw_ops.
DrawOps plain_draw_ops();

// At start-up, after the settings are in place: the solid line, then the slots chosen by the
// settings, and the arc thresholds.
void init_draw_ops();
// Slots draw_arc and draw_wide_arc from linetypes_enabled.
void select_line_ops();
// Slot draw_text from shape_text_enabled.
void select_text_op();

}  // namespace virda

#pragma once
// The renderer's own state: its copy of the four display settings (set from the
// configuration and toggled by the viewer), the arc thresholds in use, the thickness offset
// of the entity being drawn and the fill's scan bookkeeping.
#include <cstdint>

namespace virda {

inline constexpr int ARC_THRESHOLD_COUNT = 7;

struct RenderState {
    uint8_t linetypes_enabled = 0;
    uint8_t shape_text_enabled = 0;
    uint8_t area_fills_enabled = 0;
    uint8_t low_resolution_arcs = 0;
    // Radii in pixels below which a circle gets 3, 4, 9, 13, 19, 26, 39 chords (79 above).
    int32_t arc_step_table[ARC_THRESHOLD_COUNT] = {};
    int32_t thickness_dx = 0, thickness_dy = 0;  // set by thickness_offset
    int span_direction = 1;  // reversed before every scan line, kept between fills
    uint8_t scan_swapped = 0;
    void reset();  // settings off, high-resolution thresholds, offsets zero
};

extern RenderState render;

// The renderer as a whole: this record, the entity being drawn, the drawing operation table,
// the shape-file reader and the text drawers, the font message hook cleared.
void reset_render();

// The four settings from the configuration (any nonzero value is on); reselects the table
// slots and the arc thresholds they govern.
void set_render_settings(uint8_t linetypes_enabled, uint8_t shape_text_enabled,
                         uint8_t area_fills_enabled, uint8_t low_resolution_arcs);

}  // namespace virda

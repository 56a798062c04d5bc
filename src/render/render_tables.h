#pragma once
// The drawing's linetype and text style tables, as the drawers use them. The drawing reader
// allocates and fills them when a drawing opens (dwg/tables.h) and frees them when it
// closes; the dash lengths in pixels and the loaded font data are the renderer's own.
#include <cstdint>

#include "platform/dos.h"

namespace virda {

inline constexpr int LINETYPE_MAX_DASHES = 12;
inline constexpr int TABLE_NAME_SIZE = 32;
inline constexpr int STYLE_FONT_DATA_SIZE = 1032;

struct LinetypeRecord {
    uint8_t dash_count = 0;
    double pattern_length = 0;
    double pattern_pixels = 0;  // set for the current viewport by the renderer
    // Divided by the pattern length when that is above 0, else as read.
    double dashes[LINETYPE_MAX_DASHES] = {};
    double dash_pixels[LINETYPE_MAX_DASHES] = {};  // renderer
    double unit_length = 0;                        // renderer: pattern length times ltscale
    uint8_t has_dash = 0;                          // renderer
};

struct StyleRecord {
    uint8_t flags = 0;
    char font_name[TABLE_NAME_SIZE + 1] = {};  // upper case, without its extension
    double values[3] = {};                     // in file order; the text renderer reads them
    uint8_t generation = 0;
    uint8_t font_data[STYLE_FONT_DATA_SIZE] = {};  // filled by the shape-file loader
    uint8_t loaded = 0;
    dos::Stream* font_file = nullptr;
};

struct RenderTables {
    LinetypeRecord* linetypes = nullptr;
    StyleRecord* styles = nullptr;
    uint16_t linetype_count = 0, style_count = 0;
    double ltscale = 1.0;  // the drawing's linetype scale
};

extern RenderTables render_tables;

}  // namespace virda

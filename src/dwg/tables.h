#pragma once
// The four tables of the open drawing that the walk and the renderer look up: linetypes,
// layers, blocks and text styles, indexed by the numbers that entities carry.
#include <cstdint>

#include "platform/dos.h"
#include "render/render_tables.h"

namespace virda {

struct LayerRecord {
    uint8_t visible = 0;
    char name[TABLE_NAME_SIZE + 1] = {};  // first character "*" when purged
    uint16_t colour = 0;                  // display colour (virdaadi: AutoCAD number)
    uint16_t linetype = 0;
};

struct BlockRecord {
    char name[TABLE_NAME_SIZE + 1] = {};  // first character "*" when purged
    uint8_t flags = 0;                    // cleared after reading
    uint32_t definition = 0;              // file offset of the block header entity
};

// One set, allocated when a drawing opens and freed when it closes. The counts are those of
// the header, except that a drawing without linetypes still gets the continuous record 0.
// The linetypes and styles are the renderer's to draw with: they live in render_tables.
struct DrawingTables {
    LayerRecord* layers = nullptr;
    BlockRecord* blocks = nullptr;
    uint16_t layer_count = 0, block_count = 0;
    uint16_t visible_layer_count = 0;  // layers not purged
    uint16_t named_block_count = 0;    // blocks whose name does not begin with "*"
    // The drawing's size when the tables were allocated: records that a damaged header puts
    // beyond the end are left zero without being read one by one.
    uint32_t file_size = UINT32_MAX;
    void reset();  // frees and forgets everything, render_tables too
};

extern DrawingTables tables;

// "AC1009" and later drawings lay some fields out wider than older ones: a 16-bit field
// after each table record's name, the block table where its descriptor says, and 16-bit
// entity linetypes.
bool has_wide_layout();

// Zero-filled arrays by the header's counts; 0 when memory runs out (the tables are then
// freed again).
int allocate_tables();
// Frees the arrays and closes the font files the styles opened.
void free_tables();

// Each reads its whole table by absolute seeks on the drawing's stream. A short file leaves
// the remaining records as allocated (zero).
void read_linetypes();
void read_layers();
// Where block record 0 lies in the file.
uint32_t block_table_start();
void read_blocks();
void read_styles();

// The record an entity's layer index selects. An index beyond the table is taken as layer 0
// (so a damaged index neither reads outside the table nor hides the entity); a drawing
// without layers answers a visible layer of colour 7.
const LayerRecord& layer_at(uint16_t index);
// A linetype or style index beyond its table becomes 0 (continuous, the first style).
uint8_t checked_linetype(uint16_t index);
uint8_t checked_style(uint16_t index);

}  // namespace virda

#pragma once
// A named block definition shown alone in the current viewport, its base point at the centre
// of the drawing's extents; F7 and F8 step through the named blocks meanwhile. The view of
// the drawing is kept on a small stack and comes back afterwards.
#include <cstdint>

namespace virda {

// One kept view: the current viewport's window mapping.
struct ViewSave {
    double scale_y = 0, scale_x = 0;
    int32_t offset_x = 0, offset_y = 0;
    ViewSave* below = nullptr;
};

struct BlockDisplay {
    uint16_t current_block = 0;  // record index of the block shown
    uint16_t block_ordinal = 0;  // its place among the named blocks, from 0
    ViewSave* views = nullptr;   // top of the stack
};
extern BlockDisplay block_display;

// The record index of the ordinal-th block whose name does not begin with "*", or -1.
int named_block_record(int ordinal);

// Shows the block of that ordinal alone until the user leaves (Esc, or "Blocks" again),
// then puts the viewport's view back.
void browse_block(int ordinal);
// The block being shown drawn into the current viewport, its name in the status line.
void draw_block();
// F8 (forward) or F7 while a block is shown: the next or previous named block, or a beep at
// either end.
void step_block(bool forward);

// Frees the view stack and starts afresh (tests; the end of a run).
void reset_block_display();

}  // namespace virda

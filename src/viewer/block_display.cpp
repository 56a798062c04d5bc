/*
 * Shows one named block definition by itself in the current viewport and lets the user page to its
 * neighbours. browse_block saves the viewport's mapping on a stack, goes to the full view and
 * repeats draw_block for as long as track_viewport asks for another round. step_block changes the
 * block in the meantime and redraws it directly. Record index and ordinal are set together by
 * show_ordinal, so that drawing and stepping agree on which block is shown.
 */
#include "viewer/block_display.h"

#include <new>

#include "display/display_ops.h"
#include "display/drawing_screen.h"
#include "dwg/colours.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/extents.h"
#include "dwg/tables.h"
#include "geometry/inserts.h"
#include "geometry/viewport.h"
#include "render/lines.h"
#include "services/messages.h"
#include "viewer/frames.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewing_loop.h"
#include "viewer/zoom.h"

namespace virda {

BlockDisplay block_display;

namespace {

void push_view() {
    const Viewport& vp = viewport_now();
    ViewSave* node = new (std::nothrow) ViewSave;
    if (!node) fatal_out_of_memory();
    node->scale_y = vp.scale_y;
    node->scale_x = vp.scale_x;
    node->offset_x = vp.offset_x;
    node->offset_y = vp.offset_y;
    node->below = block_display.views;
    block_display.views = node;
}

// An empty stack leaves the viewport's mapping as it is.
void pop_view() {
    ViewSave* node = block_display.views;
    if (!node) return;
    Viewport& vp = viewport_now();
    vp.scale_y = node->scale_y;
    vp.scale_x = node->scale_x;
    vp.offset_x = node->offset_x;
    vp.offset_y = node->offset_y;
    block_display.views = node->below;
    delete node;
}

void show_ordinal(int ordinal) {
    const int record = named_block_record(ordinal);
    if (record < 0) return;
    block_display.current_block = static_cast<uint16_t>(record);
    block_display.block_ordinal = static_cast<uint16_t>(ordinal);
}

}  // namespace

// Counts ordinal down over the names that pass: with records *U1, DOOR, *D2, WINDOW, ordinal 1
// drops to 0 at DOOR and returns 3 at WINDOW.
int named_block_record(int ordinal) {
    if (!tables.blocks || ordinal < 0) return -1;
    for (uint16_t i = 0; i < tables.block_count; ++i) {
        if (tables.blocks[i].name[0] == '*') continue;
        if (ordinal-- == 0) return i;
    }
    return -1;
}

void draw_block() {
    if (!tables.blocks || block_display.current_block >= tables.block_count) return;
    const BlockRecord& block = tables.blocks[block_display.current_block];
    show_status(true, block.name);
    set_drawing_port();
    // The background contrasts with the default pen: pen 0 clears to 7, every other pen to 0.
    clear_viewport(viewport_now(), default_pen_colour() == 0 ? 7 : 0);
    free_inserts();
    reset_inserts();
    // The base point at the centre of the extents the full view is fitted to, so that the
    // block lies in the middle of the viewport.
    find_fit_extents();
    const Vector3& lo = drawing.fit_min;
    const Vector3& hi = drawing.fit_max;
    // The midpoint on each axis, at scale 1: extents from 2 to 10 in x put the base point at x =
    // 6.
    push_insert((hi.x + lo.x) / 2, (hi.y + lo.y) / 2, (hi.z + lo.z) / 2, 1, 1, 1, 0);
    prepare_linetypes();
    // An offset that wrapped round would walk the drawing's own entities instead.
    if (block.definition < drawing.header.blocks_start) return;
    draw_entities(block.definition, InBlock::shown_alone, 0, 0, 0);
}

void browse_block(int ordinal) {
    if (named_block_record(ordinal) < 0) return;
    // The push has to come before restore_full_view, which replaces the mapping being kept, and
    // after the ordinal check, so that an early return leaves nothing on the stack.
    push_view();
    restore_full_view();
    set_drawing_port();
    show_ordinal(ordinal);
    do {
        draw_block();
    } while (track_viewport(MODE_BLOCK));
    pop_view();
}

// With three named blocks, forward from ordinal 2 fails the test 3 < 3 and beeps, as does backward
// from 0.
void step_block(bool forward) {
    const int ordinal = block_display.block_ordinal;
    if (forward ? ordinal + 1 < tables.named_block_count
                : tables.named_block_count >= 1 && ordinal >= 1) {
        show_ordinal(forward ? ordinal + 1 : ordinal - 1);
        draw_block();
    } else {
        beep();
    }
}

void reset_block_display() {
    while (block_display.views) {
        ViewSave* below = block_display.views->below;
        delete block_display.views;
        block_display.views = below;
    }
    // Overwrites the head of the stack, so the nodes must have been freed by now.
    block_display = BlockDisplay{};
}

}  // namespace virda

#pragma once
// The frames round the viewports and the status text in the menu bar.

namespace virda {

// Outlines the current viewport 2 pixels outside its rectangle (clipped to the drawing
// area) in colour: 7 marks the current viewport, 0 the normal state (swapped on a light
// background). Leaves the drawing port current, clipped to the viewport.
void frame_viewport(int colour);
// Erases the drawing area and, with several viewports, outlines each one pixel outside.
void frame_all_viewports();

// "File: %s" with the current viewport's file name, or "Block: %s" with block_name, drawn
// into the menu bar after the labels. The caller's port stays current.
void show_status(bool is_block, const char* block_name = "");

}  // namespace virda

#pragma once
// Zoom, pan and the zoom-out button: they change only the current viewport's window mapping
// (scale and offset); the caller redraws. Coordinates are those of the viewport rectangles
// (drawing port pixels).
#include <cstdint>

namespace virda {

// A zoom window is refused once it would make scale_y this many times the full view's.
inline constexpr double ZOOM_LIMIT = 9000;
// Two picks no further apart than this (in both directions) pan instead of zooming.
inline constexpr int PAN_THRESHOLD = 5;

// A rectangle picked on the screen, corners in any order.
struct Box {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Zooms so that the box's upper left corner (virdaadi: lower left) lands on the viewport's
// and the whole box stays visible. False, with nothing changed: a box without width or
// height (silently), a viewport without area (silently), a zoom reaching ZOOM_LIMIT or one
// whose offsets would no longer fit 32 bits (with a beep).
bool zoom_window(const Box& box);
// The point becomes the centre of the viewport; the scale stays.
void pan_to(int16_t x, int16_t y);
// The full view (fitted to the extents) becomes current.
void restore_full_view();
// Scale halved about the viewport's centre; no lower limit.
void zoom_out_half();
// The zoom-out button: back to the full view from a zoom window, else half the scale.
void zoom_out_button();

// After a drawing has been opened and fitted: zooms to its saved view, when the
// configuration asks for that and the current viewport shows a drawing.
void zoom_to_saved_view();

}  // namespace virda

#pragma once
// Viewport layouts: the eight arrangements of one to four viewports, the pop-up that
// chooses one (at the start of a run with several files, and from "Vports"), and giving
// every viewport the current file after a change.
#include <cstdint>

namespace virda {

// A viewport layout: four cells (x0, y0, x1, y1) in half-widths and half-heights of the
// drawing area; a cell without a viewport is all zero.
struct Layout {
    uint8_t cells[4][4];
};
inline constexpr int LAYOUT_COUNT = 8;
// Layout number k (1 to 8) is entry k - 1.
inline constexpr Layout LAYOUTS[LAYOUT_COUNT] = {
    {{{0, 0, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},  // whole area
    {{{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}}},  // four quarters
    {{{0, 0, 1, 2}, {1, 0, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}}},  // left and right halves
    {{{0, 0, 2, 1}, {0, 1, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}}},  // top and bottom halves
    {{{0, 0, 1, 2}, {1, 0, 2, 1}, {1, 1, 2, 2}, {0, 0, 0, 0}}},  // left half, right quarters
    {{{0, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}, {0, 0, 0, 0}}},  // top half, bottom quarters
    {{{0, 0, 1, 1}, {1, 0, 2, 2}, {0, 1, 1, 2}, {0, 0, 0, 0}}},  // left quarters, right half
    {{{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 2, 2}, {0, 0, 0, 0}}},  // top quarters, bottom half
};
inline constexpr const Layout& LAYOUT_WHOLE_AREA = LAYOUTS[0];

// How many viewports layout number k (1 to 8) has.
int16_t layout_viewport_count(int k);

// Sets the four viewport rectangles from a layout's cells, 2 pixels inside each cell; with
// viewport_count 1, viewport 0 gets the whole area without the margins. virda lays the
// cells over drawing_area; virdaadi over the whole ADI screen, whose y axis grows upwards
// (clip_top then holds a cell's lower edge), so that cell row 0 is still the upper one.
void apply_layout(const Layout& layout);

// The layout pop-up: eight thumbnails, picked with the pointer or chosen by the digit keys
// 1 to 8. With a choice the viewports are laid out and framed afresh (and, from "Vports",
// every viewport gets the current file); returns the layout number, or 0 (Esc, break,
// another digit-row character). at_start: the pop-up of a run with several files, which
// leaves the pointer hidden for the loading that follows.
int select_layout(bool at_start);

// After a layout change: every viewport shows the current viewport's file, in its view
// direction (the others fitted and zoomed out by half); viewport 0 becomes current and every
// viewport is drawn.
void spread_file();

}  // namespace virda

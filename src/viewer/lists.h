#pragma once
// The Blocks and Layers lists: a pop-up of twelve names a page, with PG UP, PG DN and EXIT.
// A pick on a layer switches it on or off in the current viewport; a pick on a block shows
// it alone.
namespace virda {

inline constexpr int LIST_BLOCKS = 0, LIST_LAYERS = 1;
inline constexpr int LIST_ROWS = 12;

// Runs the list of that kind over the current viewport (mode: the tracking mode, 2 while a
// block is shown) and redraws the viewport afterwards when something was changed or shown.
void list_popup(int kind, int mode);

// Tests: the page offset and the row count of the list last filled.
int list_first();
int list_rows_shown();

}  // namespace virda

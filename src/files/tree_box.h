#pragma once
// The viewer's FILES box: the directory tree and the files of the selected directory, six
// rows each with their page buttons, from which a file is loaded into the current viewport.
#include "display/display_ops.h"

namespace virda {

// True when a file was loaded into the current viewport; false for EXIT or Esc.
bool directory_tree_screen();
// The six-row lists from first (popup_port coordinates); each returns the rows drawn.
int draw_tree_list(const Rect& rect, int first);
int draw_file_list(const Rect& rect, int first);
// ">" (or a blank with on false) at (x, y) of the tree list, on the selected directory's row.
void draw_tree_marker(int16_t x, int16_t y, bool on);

}  // namespace virda

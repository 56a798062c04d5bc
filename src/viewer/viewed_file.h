#pragma once
// The UTILITY menu's file commands on the file of the current viewport (Copy, Delete,
// Rename) and its four display options, each asked on the menu bar.

namespace virda {

// File management on; otherwise "File management" / "functions disabled".
bool viewer_file_management_allowed();
// The open file of the current viewport closed, its read position kept; and opened again
// (false, with "Error re-opening" / "file ptr link", when it cannot be: the viewport then
// shows nothing).
void close_viewed_file();
bool reopen_viewed_file();
// Every viewport showing the current viewport's file emptied and marked as showing nothing.
void forget_viewed_file();

void copy_viewed_file();
void delete_viewed_file();
void rename_viewed_file();

// UTILITY items from "Copy" (2) to "Area Fills" (8). True when the picture is to be drawn
// again (a display option was flipped).
bool run_utility_item(int item);

}  // namespace virda

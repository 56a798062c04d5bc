#pragma once
// The file manager's two command loops: the directory level moves a cursor bar through the
// directory tree window, the file level through the file list of one directory. Each waits
// for one key, performs one command and waits again.
#include <cstdint>

#include "catalogue/catalogue.h"

namespace virda {

// Runs on the command screen drawn for a fresh catalogue. True: build the catalogue again
// and come back; false: end the program.
bool directory_level();
// The file list of dir. May set the caller's key (0 ends the directory level too) and
// keep_running (false: the program ends).
void file_level(DirEntry* dir, uint16_t& key_of_caller, bool& keep_running);

// entry becomes current_dir and scan_tail, its path current_path on the path line, and its
// cursor bar is drawn on row (1 to 11) of the tree window.
void select_dir(DirEntry* entry, int row);
// Up to 11 labels from top in the tree window (columns 3 to 33, rows 2 to 12).
void draw_tree_window(const DirEntry* top);
// The entry's own name on its row of the tree window in attribute.
void draw_dir_row(const DirEntry& entry, int row, uint8_t attribute);
// The screen again after the file level: labels, the tree from dir_top, the cursor bar.
void refresh_command_screen();
// The tag count and byte total at column 19, rows 21 and 22.
void show_tag_totals();
// Makes the directory tree window the text window.
void tree_window();

// Hands the first count names of view_list to the viewer and comes back to the file list
// as it was: the whole text screen saved and restored.
void view_listed_files(int count);

}  // namespace virda

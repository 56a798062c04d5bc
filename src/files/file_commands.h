#pragma once
// The file manager's commands on files: tagging with the marks and totals on the screen,
// the filter and drive boxes, the two questions before multi-file commands, and copy,
// delete and rename at the file level.
#include <cstdint>

#include "catalogue/catalogue.h"

namespace virda {

// Tags (on) or untags entry; with redraw its mark on row of the file list window and the
// totals. Returns the entry's tag.
int tag_file(FileEntry& entry, int row, bool on, bool redraw);
// Every file of a directory from first, marks drawn on the rows of the window.
void tag_all(FileEntry* first, bool on);
// The question before a multi-file command: 1 for Y, 0 for N, -1 (give up) for any other key.
int ask_tag_mode(bool for_delete);
// The file specification box; key becomes 0 when a filter was chosen (the catalogue is then
// built again).
void choose_filter(uint16_t& key);
// The drive box; key becomes 0 when the drive changed.
void choose_drive(uint16_t& key);

// Asks for a new name of entry's file (file_name) and renames it. The entry for the cursor
// afterwards: the renamed one, the one that took its place, entry itself when nothing was
// renamed, or null when dir has no file left.
FileEntry* rename_file(const char* file_name, FileEntry* entry, DirEntry* dir);

// C and Ctrl-C (tagged), D and Ctrl-D (tagged), R at the file level of dir. Each returns
// false when the directory has no file left (the file level then ends).
bool copy_files(DirEntry* dir, bool tagged);
bool delete_files(DirEntry* dir, bool tagged);
bool rename_command(DirEntry* dir);

}  // namespace virda

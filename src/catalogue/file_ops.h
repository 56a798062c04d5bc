#pragma once
// Copying, deleting and renaming drawing and slide files, making and removing directories,
// with the catalogue and the tag totals kept in step with the disk. A copy never damages
// what it was not asked to replace: it is written under a fresh name in the destination's
// directory and put in place only when complete (over an old file only when the caller says
// so, and then in one step).
#include "catalogue/catalogue.h"

namespace virda {

constexpr int DESTINATION_SIZE = 66;  // 63 typed characters, the "\" added and the NUL

// True when file management is on; otherwise "File management functions" / "are disabled".
bool file_management_allowed();
// The Copy box: the destination directory typed (with a drive), "\" added unless a root.
// False when nothing valid was typed, or for the current directory ("Can't copy a file" /
// "onto itself.", after which a key is awaited).
bool ask_destination(char* destination, const char* title, const char* shown_name);
// Copies the data and the date and time of source_path to destination_path. The copy is
// written under a fresh name in the destination's directory and takes destination_path
// only when complete: beside a file already there only with replace (in one step),
// otherwise never. On failure nothing is left behind and the destination is as it was.
bool copy_file_data(const char* source_path, const char* destination_path, bool replace = false);
// One file: asks "Overwrite (Y/N):" when the destination exists, unless replace_all.
// 0 failed ("Copy Error: Disk full" / "or access denied"), 1 copied, 2 skipped.
int copy_one(const char* source_path, const char* destination_path, const char* shown_name,
             bool replace_all);
// Deletes NAME.EXT of current_dir (asking "Delete:" / "Y/N:" first with confirm). False
// when not deleted; a refusal is reported ("Delete Error: Access denied" / name).
bool delete_one(const char* file_name, bool confirm);
// Removes the empty directory entry (asking first). Returns the entry for the cursor
// afterwards (entry itself when nothing was removed); dir_row falls by one when above 1.
DirEntry* remove_dir(DirEntry* entry, int& dir_row);
// Asks for a name and makes that subdirectory of parent; the new entry follows parent in
// the list as its first child. current_dir stays as it was.
void make_dir(DirEntry* parent);

// The tag of one entry, with the totals; nothing drawn.
void set_file_tag(FileEntry& entry, bool on);
// After DOS renamed old_entry's file of dir to new_name: the entry for new_name (when the
// catalogue admits it), which takes the old tag; the old entry is removed. Returns the new
// entry, or the entry that took the old one's place, or null when none is left.
FileEntry* rename_entry(FileEntry* old_entry, const char* new_name, DirEntry* dir);
// Ctrl-C waiting in the keyboard between two files (other waiting keys are dropped); sets
// cancel_requested.
bool check_cancel();

// The same operations for the file the viewer shows, in current_dir. The viewer's open
// file is closed and reopened around a delete through the hooks in CatalogueState.
bool catalogue_delete_file(const char* file_name);
void catalogue_copy_file(const char* destination_dir, const char* file_name);
bool catalogue_rename_file(const char* new_name, const char* old_name);

}  // namespace virda

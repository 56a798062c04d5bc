#pragma once
// The file manager's one state record: the cursors of the directory and file levels, the
// sort column, the names handed to the viewer, the key left for the next pass, the help
// page shown and the two text attributes.
#include <cstdint>

#include "catalogue/catalogue.h"

namespace virda {

constexpr int TREE_ROWS = 11;  // the directory tree window
constexpr int LIST_ROWS = 17;  // the file list window
constexpr int VIEW_LIST_MAX = 4;
constexpr uint8_t ATTR_NORMAL = 0x0F;

struct FilesState {
    DirEntry* dir_cursor = nullptr;
    DirEntry* dir_top = nullptr;
    int dir_row = 1;  // 1 to TREE_ROWS
    FileEntry* file_cursor = nullptr;
    FileEntry* file_top = nullptr;
    int file_row = 1;  // 1 to LIST_ROWS
    int sort_column = SORT_NAME;
    char cursor_name[13] = {};
    char view_list[VIEW_LIST_MAX][13] = {};
    uint16_t pending_key = 0;
    int help_page = 2;  // advanced before it is shown: the first screen shows page 0
    uint8_t attr_normal = ATTR_NORMAL;
    uint8_t attr_highlight = 0x1E;
    // The directory whose files the file list window shows while the directory level waits.
    const DirEntry* previewed = nullptr;
    // The viewer's FILES box: first directory and file shown (multiples of 6), the selected
    // directory, the rows shown; taken from the catalogue afresh for each viewer run.
    int tree_first = 0, tree_selected = 0, files_first = 0;
    int tree_shown = 0, files_shown = 0;
    bool tree_box_fresh = true;
};

extern FilesState files;
void reset_files();

}  // namespace virda

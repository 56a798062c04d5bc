// The directory level: the cursor bar in the tree window, the keys that move it, Enter into
// the file level, and the commands on a whole directory.
#include <cstdio>

#include "catalogue/file_ops.h"
#include "config/pointer.h"
#include "files/command_keys.h"
#include "files/command_loops.h"
#include "files/command_screen.h"
#include "files/file_commands.h"
#include "files/files_state.h"
#include "files/listings.h"
#include "files/text_cells.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "services/messages.h"
#include "services/shell_state.h"

namespace virda {

using namespace bios::key_codes;

namespace {

// Moves a bar over the directory tree and acts on keys until a command sets key to 0.
// directory_level puts the bar on the first directory, then waits, dispatches and loops. The move
// functions keep dir_cursor, dir_row and dir_top in step, with rows counted from 1 at dir_top, and
// finish in select_dir, which makes the entry current and highlights it. While the wait is idle,
// the files of the selected directory are listed. Enter hands key and the result to the file
// level, which can end this loop too.
constexpr int TREE_LEFT = 3, TREE_TOP = 2, TREE_RIGHT = 33, TREE_BOTTOM = 12;

// The files of the directory under the cursor are shown in the file list window while the
// level waits (not in many-drawings mode, where a directory's files exist only while it is
// open); the wait calls this once it finds nothing to do.
void preview_scan_tail() {
    // previewed remembers the directory last listed, so an idle wait does not draw the same list
    // over and over.
    if (catalogue.many_drawings || files.previewed == catalogue.scan_tail) return;
    list_files(first_file(catalogue.scan_tail));
    files.previewed = catalogue.scan_tail;
    tree_window();
}

// The idle hook is set again before each wait. False marks the directory level's wait; file_level
// passes true in the same place.
uint16_t wait_directory_key() {
    uint16_t key = 0;
    pointer_state.idle_preview = preview_scan_tail;
    wait_key_or_pointer(key, false);
    return key;
}

// key and result go by reference, so X, a new drive or a new filter chosen in the file level also
// ends directory_level. A directory without files leaves key as Enter, and the caller's loop goes
// on.
void open_file_level(uint16_t& key, bool& result) {
    FilesState& f = files;
    DirEntry* dir = f.dir_cursor;
    if (catalogue.many_drawings) {
        catalogue.many_drawings = 0;
        char path[FULL_PATH_SIZE];
        // Drive 3 with the path \DWG gives C:\DWG. The root, a lone backslash, has nothing at
        // index 1 and gives just C:.
        std::snprintf(path, sizeof path, "%c:%s", 'A' + shell.current_drive - 1,
                      shell.current_path[1] ? shell.current_path : "");
        catalogue.scan_tail = dir;
        scan_directory(path, true);
        if (!dir->files) beep();
        catalogue.many_drawings = 1;
    }
    if (!dir->files) return;
    draw_dir_row(*dir, f.dir_row, f.attr_normal);
    if (catalogue.many_drawings) list_files(first_file(dir));
    file_level(dir, key, result);
    if (catalogue.many_drawings) {
        // In this mode the entries last only as long as the directory is open, so the list is
        // emptied and the tag totals go back to zero; otherwise they would count files no longer
        // held.
        free_dir_files(dir);
        list_files(nullptr);
        catalogue.tagged_count = 0;
        catalogue.tagged_bytes = 0;
        show_tag_totals();
    }
    refresh_command_screen();
}

// On row 1 the bar stays and the tree scrolls by one entry; elsewhere just the row changes. The
// old name is drawn normal first, while cursor and row still give its place.
void move_up() {
    FilesState& f = files;
    if (!f.dir_cursor->prev) return;
    draw_dir_row(*f.dir_cursor, f.dir_row, f.attr_normal);
    f.dir_cursor = f.dir_cursor->prev;
    if (f.dir_row == 1) {
        f.dir_top = f.dir_top->prev;
        draw_tree_window(f.dir_top);
    } else {
        --f.dir_row;
    }
    select_dir(f.dir_cursor, f.dir_row);
}

// Below row 1 this only jumps to the top row. From row 1 it goes back TREE_ROWS - 1 entries, so
// the old top entry lands on the last row, or higher when the start of the list comes first.
void page_up() {
    FilesState& f = files;
    if (!f.dir_cursor->prev) return;
    draw_dir_row(*f.dir_cursor, f.dir_row, f.attr_normal);
    if (f.dir_row == 1) {
        for (int i = 0; i < TREE_ROWS - 1 && f.dir_cursor->prev; ++i)
            f.dir_cursor = f.dir_cursor->prev;
        f.dir_top = f.dir_cursor;
        draw_tree_window(f.dir_top);
    } else {
        f.dir_cursor = f.dir_top;
        f.dir_row = 1;
    }
    select_dir(f.dir_cursor, f.dir_row);
}

void move_down() {
    FilesState& f = files;
    if (!f.dir_cursor->next) return;
    draw_dir_row(*f.dir_cursor, f.dir_row, f.attr_normal);
    f.dir_cursor = f.dir_cursor->next;
    if (f.dir_row == TREE_ROWS) {
        f.dir_top = f.dir_top->next;
        draw_tree_window(f.dir_top);
    } else {
        ++f.dir_row;
    }
    select_dir(f.dir_cursor, f.dir_row);
}

// On the last row the cursor entry becomes the top of a new page, so one entry of the old page
// stays in view. The bar then runs down to the last row or the last directory, whichever comes
// first.
void page_down() {
    FilesState& f = files;
    if (!f.dir_cursor->next) return;
    draw_dir_row(*f.dir_cursor, f.dir_row, f.attr_normal);
    if (f.dir_row == TREE_ROWS) {
        f.dir_top = f.dir_cursor;
        f.dir_row = 1;
        draw_tree_window(f.dir_top);
    }
    while (f.dir_row <= TREE_ROWS - 1 && f.dir_cursor->next) {
        f.dir_cursor = f.dir_cursor->next;
        ++f.dir_row;
    }
    select_dir(f.dir_cursor, f.dir_row);
}

// D: the directory under the cursor removed, the cursor on the entry above it.
void remove_directory() {
    FilesState& f = files;
    DirEntry* was = f.dir_cursor;
    const bool was_top = f.dir_top == was;
    DirEntry* cursor = remove_dir(was, f.dir_row);
    // The same pointer back means that nothing was removed.
    if (cursor == was) {
        tree_window();
        return;
    }
    f.dir_cursor = cursor;
    if (was_top) f.dir_top = cursor;
    f.previewed = nullptr;
    draw_tree_window(f.dir_top);
    select_dir(f.dir_cursor, f.dir_row);
}

}  // namespace

void tree_window() {
    con::window(TREE_LEFT, TREE_TOP, TREE_RIGHT, TREE_BOTTOM);
}

// Each row is blanked before its label is drawn, so rows past the end of the list come out empty.
// The bar is not drawn; callers follow with select_dir or draw_dir_row.
void draw_tree_window(const DirEntry* top) {
    for (int row = 1; row <= TREE_ROWS; ++row) {
        const int y = TREE_TOP + row - 1;
        put_cells(TREE_LEFT, y, ' ', files.attr_normal, TREE_RIGHT - TREE_LEFT + 1);
        if (top) {
            put_text(TREE_LEFT, y, top->label, files.attr_normal);
            top = top->next;
        }
    }
    tree_window();
}

// Redraws the name alone, two columns further right per level: depth 2 on row 3 starts at column 7
// of screen row 4.
void draw_dir_row(const DirEntry& entry, int row, uint8_t attribute) {
    char name[DIR_LABEL_WIDTH + 1];
    dir_name_of(entry, name, sizeof name);
    put_text(TREE_LEFT + 2 * entry.depth, TREE_TOP + row - 1, name, attribute);
}

// The path is built before show_path displays it. Moving scan_tail is what makes the idle wait
// list the new directory's files. row must be the one entry stands on.
void select_dir(DirEntry* entry, int row) {
    catalogue.current_dir = catalogue.scan_tail = entry;
    build_dir_path(entry);
    show_path();
    draw_dir_row(*entry, row, files.attr_highlight);
}

// Leaves the tree window active, so code of the file level has to set its own window again.
void show_tag_totals() {
    con::window(19, 21, 35, 22);
    con::textattr(ATTR_VALUE);
    con::clrscr();
    con::cprintf("%-5d\n\r%-8ld", catalogue.tagged_count,
                 static_cast<long>(catalogue.tagged_bytes));
    tree_window();
}

void refresh_command_screen() {
    refresh_labels();
    // Makes the next idle wait list the files again although the directory is the same.
    files.previewed = nullptr;
    show_path();
    draw_tree_window(files.dir_top);
    draw_dir_row(*files.dir_cursor, files.dir_row, files.attr_highlight);
}

bool directory_level() {
    FilesState& f = files;
    // dir_list must hold at least one entry, as select_dir reads it at once.
    f.dir_cursor = f.dir_top = catalogue.dir_list;
    f.dir_row = 1;
    f.previewed = nullptr;
    catalogue.scan_tail = catalogue.current_dir = catalogue.dir_list;
    draw_tree_window(f.dir_top);
    select_dir(f.dir_cursor, f.dir_row);
    if (!catalogue.many_drawings) {
        list_files(first_file(catalogue.dir_list));
        f.previewed = catalogue.dir_list;
    }
    show_path();
    bool result = true;
    uint16_t key;
    do {
        key = wait_directory_key();
        tree_window();
        switch (command_of(key)) {
            case KEY_ENTER:
                open_file_level(key, result);
                break;
            case 'X':
                // A new drive or filter also sets key to 0 but leaves result true; X alone makes
                // it false.
                key = 0;
                result = false;
                break;
            case 'B':
                message_pair("Database functions", "are not available");
                break;
            case 'R':
                break;
            case ' ':
                show_help_page();
                break;
            case KEY_UP:
                move_up();
                break;
            case KEY_PGUP:
                page_up();
                break;
            case KEY_DOWN:
                move_down();
                break;
            case KEY_PGDN:
                page_down();
                break;
            case 'T':
            case 'U':
                // In many-drawings mode a closed directory holds no files, so nothing is tagged
                // here.
                tag_all(first_file(f.dir_cursor), command_of(key) == 'T');
                break;
            case 'S':
                choose_drive(key);
                break;
            case 'F':
                choose_filter(key);
                break;
            case 'D':
                if (file_management_allowed()) remove_directory();
                break;
            case 'M':
                if (file_management_allowed()) {
                    make_dir(f.dir_cursor);
                    draw_tree_window(f.dir_top);
                    select_dir(f.dir_cursor, f.dir_row);
                }
                break;
            default:
                message_pair("Unknown directory", "level command");
                break;
        }
    } while (key != 0);
    return result;
}

}  // namespace virda

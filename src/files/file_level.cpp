// The file level: the cursor through one directory's file list, re-sorting by the column
// under it, viewing the cursor file or the tagged ones, and the commands on files.
#include <cstring>

#include "config/pointer.h"
#include "files/command_keys.h"
#include "files/command_loops.h"
#include "files/command_screen.h"
#include "files/disk_space.h"
#include "files/file_commands.h"
#include "files/files_state.h"
#include "files/listings.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/hand_off.h"
#include "viewer/viewing_loop.h"

namespace virda {

using namespace bios::key_codes;

namespace {

// Runs the command loop on one directory's files: file_level puts the cursor on the first file,
// takes a key, acts on it and repeats until its own key is 0 or no file is left. file_cursor,
// file_row and file_top describe the cursor and have to agree. cursor_name is refreshed from them
// before each command, and the re-sort finds the file again by it. A key of 0 returns to the
// directory level; a key_of_caller of 0 ends that level too. The view commands only fill
// view_list, and the viewing itself follows the switch.
constexpr int PAGE_FILES = 16;  // the page size when the cursor file is found again

// Compares names and not pointers, so the file is found again whatever the sort did with the
// entries.
bool is_cursor_file(const FileEntry& e) {
    char name[13];
    file_name_of(e, name);
    return std::strcmp(name, files.cursor_name) == 0;
}

void highlight() {
    if (files.file_cursor) draw_file_cell(*files.file_cursor, files.file_row, files.attr_highlight);
}
void unhighlight() {
    if (files.file_cursor) draw_file_cell(*files.file_cursor, files.file_row, files.attr_normal);
}

// After re-sorting: the cursor file's page of 16 from the first file, and its row in it.
void find_cursor_again(const DirEntry* dir) {
    // The 20th file gives the page that starts at the 17th, and row 4. If no name matches, top,
    // cursor and row stay unchanged.
    FileEntry* page = first_file(dir);
    while (page) {
        FileEntry* e = page;
        for (int row = 1; row <= PAGE_FILES && e; ++row, e = next_file(e)) {
            if (is_cursor_file(*e)) {
                files.file_top = page;
                files.file_cursor = e;
                files.file_row = row;
                return;
            }
        }
        page = e;
    }
}

// On the last row the cursor file becomes row 1 of a new page; on other rows the page stays. The
// cursor then runs down to the last row or the last file.
void page_down() {
    FilesState& f = files;
    if (!next_file(f.file_cursor)) return;
    unhighlight();
    if (f.file_row == LIST_ROWS) {
        f.file_top = f.file_cursor;
        f.file_row = 1;
        list_files(f.file_top);
    }
    while (f.file_row < LIST_ROWS && next_file(f.file_cursor)) {
        f.file_cursor = next_file(f.file_cursor);
        ++f.file_row;
    }
    highlight();
}

// Below row 1 this only jumps to the top row. From row 1 it steps back up to 16 files, fewer near
// the start: from the 10th file, nine steps reach the first.
void page_up() {
    FilesState& f = files;
    if (!prev_file(f.file_cursor)) return;
    unhighlight();
    if (f.file_row > 1) {
        f.file_cursor = f.file_top;
        f.file_row = 1;
    } else {
        for (int i = 0; i < PAGE_FILES && prev_file(f.file_cursor); ++i)
            f.file_cursor = prev_file(f.file_cursor);
        f.file_top = f.file_cursor;
        f.file_row = 1;
        list_files(f.file_top);
    }
    highlight();
}

void resort(DirEntry* dir, int step) {
    unhighlight();
    // Left passes 2 and not -1, because a negative sum would give a negative remainder. From
    // column 0, (0 + 2) % 3 is 2, which wraps round to the last column.
    files.sort_column = (files.sort_column + step) % 3;
    resort_files(dir, static_cast<SortKey>(files.sort_column));
    find_cursor_again(dir);
    list_files(files.file_top);
    highlight();
}

// ^View: from the first file down, the tagged files (at most four) in list order.
int collect_tagged(const DirEntry* dir) {
    FilesState& f = files;
    unhighlight();
    f.file_cursor = f.file_top = first_file(dir);
    f.file_row = 1;
    list_files(f.file_top);
    highlight();
    int n = 0;
    for (;;) {
        // dir must have a file, as the cursor is read at once. The limit is tested right after
        // storing, so n cannot run past view_list. With nothing tagged the result is 0 and no
        // viewing follows.
        if (f.file_cursor->tag()) file_name_of(*f.file_cursor, f.view_list[n++]);
        if (n == VIEW_LIST_MAX || !next_file(f.file_cursor)) break;
        cursor_down();
    }
    return n;
}

}  // namespace

void view_listed_files(int count) {
    if (count < 1) return;
    // Two bytes for each cell, character and attribute. The buffer is static, so this function
    // must not be entered again before it returns.
    static uint8_t saved[bios::TEXT_COLUMNS * bios::TEXT_ROWS * 2];
    con::gettext(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS, saved);
    files.tree_box_fresh = true;
    view_files(files.view_list, count);
    con::window(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS);
    con::puttext(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS, saved);
    set_text_cursor(0);
    flush_keyboard();
    // scan_tail is taken as the selected directory, and the current directory and path are set
    // from it again in case viewing changed them.
    catalogue.current_dir = catalogue.scan_tail;
    build_dir_path(catalogue.current_dir);
}

void file_level(DirEntry* dir, uint16_t& key_of_caller, bool& keep_running) {
    FilesState& f = files;
    file_list_window();
    // Sets the column without sorting, so the files must arrive in name order; Enter restores that
    // order on the way out.
    f.sort_column = SORT_NAME;
    f.file_row = 1;
    f.file_cursor = f.file_top = first_file(dir);
    list_files(f.file_top);
    highlight();
    uint16_t key;
    do {
        // key_of_caller is left as it was, so the directory level goes on.
        if (!f.file_cursor) break;
        file_name_of(*f.file_cursor, f.cursor_name);
        // A pending key goes ahead of the keyboard and is cleared as it is taken, so it acts once.
        if (f.pending_key) {
            key = f.pending_key;
            f.pending_key = 0;
        } else {
            wait_key_or_pointer(key, true);
        }
        int viewed = 0;
        switch (command_of(key)) {
            case 'V':
                std::memcpy(f.view_list[0], f.cursor_name, sizeof f.view_list[0]);
                viewed = 1;
                break;
            case KEY_CTRL_V:
                viewed = collect_tagged(dir);
                break;
            case 'A':
                if (f.file_cursor->is_slide())
                    message_pair("AutoCAD can only be", "started with drawing files");
                else
                    hand_off_to_autocad(f.cursor_name, 0);
                break;
            case 'P':
            case 'N':
            case KEY_CTRL_P:
            case KEY_CTRL_N:
                message_pair("Plot function is", "not available.");
                flush_keyboard();
                list_files(f.file_top);
                highlight();
                break;
            case 'B':
            case 'L':
            case 'E':
                message_pair("Database functions", "are not available");
                break;
            case 'T':
            case 'U':
                tag_file(*f.file_cursor, f.file_row, command_of(key) == 'T', true);
                // The next pass moves the cursor down, so pressing T or U repeatedly works through
                // the list.
                f.pending_key = KEY_DOWN;
                break;
            case 'C':
            case KEY_CTRL_C:
                copy_files(dir, command_of(key) == KEY_CTRL_C);
                break;
            case 'D':
            case KEY_CTRL_D:
                // With no file left only this level ends; the directory level keeps its key and
                // carries on.
                if (!delete_files(dir, command_of(key) == KEY_CTRL_D)) key = 0;
                break;
            case 'R':
                if (!rename_command(dir)) key = 0;
                break;
            case 'F':
            case 'S':
                if (command_of(key) == 'F')
                    choose_filter(key_of_caller);
                else
                    choose_drive(key_of_caller);
                // A choice in the box has cleared the caller's key, and this level must end with
                // it because the catalogue is then built again.
                if (key_of_caller == 0) key = 0;
                break;
            case 'X':
                key = 0;
                key_of_caller = 0;
                keep_running = false;
                break;
            case KEY_ENTER:
                key = 0;
                unhighlight();
                // file_level relies on this order when the directory is opened the next time.
                if (f.sort_column != SORT_NAME) {
                    f.sort_column = SORT_NAME;
                    resort_files(dir, SORT_NAME);
                }
                break;
            case ' ':
                show_help_page();
                break;
            case KEY_DOWN:
                cursor_down();
                break;
            case KEY_UP:
                cursor_up();
                break;
            case KEY_PGDN:
                page_down();
                break;
            case KEY_PGUP:
                page_up();
                break;
            case KEY_RIGHT:
                resort(dir, 1);
                break;
            case KEY_LEFT:
                resort(dir, 2);
                break;
            default:
                message_pair("Unknown file level", "command");
                break;
        }
        if (viewed > 0) {
            view_listed_files(viewed);
            show_disk_space();
            show_tag_totals();
            // Viewing may have removed files, so the old cursor pointer is not used; the cursor is
            // counted down again from file_top. Row 5 with 3 files shown becomes row 3, two steps
            // below the top.
            const int shown = list_files(f.file_top);
            if (shown == 0) {
                key = 0;  // the viewer deleted the last file
            } else {
                if (shown < f.file_row) f.file_row = shown;
                f.file_cursor = f.file_top;
                for (int row = 1; row < f.file_row; ++row) f.file_cursor = next_file(f.file_cursor);
                highlight();
            }
        }
        file_list_window();
        // Keys that piled up during the command are dropped. pending_key is held apart from the
        // keyboard and survives.
        flush_keyboard();
    } while (key != 0);
}

}  // namespace virda

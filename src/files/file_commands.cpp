// Tagging, the filter and drive boxes, and the file level's copy, delete and rename.
#include "files/file_commands.h"

#include <cstdio>
#include <cstring>

#include "catalogue/file_ops.h"
#include "config/device_config.h"
#include "files/command_loops.h"
#include "files/command_screen.h"
#include "files/disk_space.h"
#include "files/files_state.h"
#include "files/listings.h"
#include "files/text_cells.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "services/line_editor.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "services/text_boxes.h"

namespace virda {

namespace {

// Tags files and carries out the filter, drive, copy, delete and rename commands, keeping the
// catalogue, the file list and the cursor in agreement. The tagged forms of copy and delete ask
// one question, put the cursor on the first file and walk it down the list, so the screen follows
// the work. Both start from files.file_cursor, which must not be null. The filter and drive boxes
// report a choice by setting the caller's key to 0. The totals and disk space displays leave
// another text window active, so copy and delete set the file list window again.
constexpr int LIST_LEFT = 39, LIST_TOP = 2;
constexpr uint8_t TAG_MARK = 0x10;
constexpr int NARROW_BOX = 32, BOX_HEIGHT = 4;

void draw_mark(int row, bool on) {
    put_cells(LIST_LEFT, LIST_TOP + row - 1, on ? TAG_MARK : ' ', files.attr_normal);
}

void highlight() {
    if (files.file_cursor) draw_file_cell(*files.file_cursor, files.file_row, files.attr_highlight);
}

// The cursor on the first file, row 1, the list drawn again.
void cursor_to_first(DirEntry* dir) {
    FilesState& f = files;
    if (f.file_cursor) draw_file_cell(*f.file_cursor, f.file_row, f.attr_normal);
    f.file_cursor = f.file_top = first_file(dir);
    f.file_row = 1;
    list_files(f.file_top);
    highlight();
}

// Accepts a drive only when its root can be read as a directory, so a failed choice leaves
// current_drive as it was. The letter must already be upper case. Drives count from 1: C is stored
// as 3.
bool take_drive(char letter) {
    if (letter < 'A' || letter > 'Z') return false;
    const char root[4] = {letter, ':', '\\', '\0'};
    uint8_t attributes = 0;
    if (dos::get_attributes(root, &attributes) != dos::OK || !(attributes & dos::ATTR_DIRECTORY))
        return false;
    shell.current_drive = static_cast<uint8_t>(letter - 'A' + 1);
    return true;
}

}  // namespace

int tag_file(FileEntry& entry, int row, bool on, bool redraw) {
    // Compared before set_file_tag changes the tag. A file already in the wanted state, or on a
    // row outside the window, needs no mark drawn; the totals are shown either way.
    const bool change = (entry.tag() != 0) != on;
    set_file_tag(entry, on);
    if (redraw) {
        if (change && row >= 1 && row <= LIST_ROWS) draw_mark(row, on);
        show_tag_totals();
        file_list_window();
    }
    return entry.tag();
}

// row counts on past the window: files below the last visible row are tagged too, and tag_file
// skips their marks. The list on the screen has to begin with first for the marks to fit.
void tag_all(FileEntry* first, bool on) {
    int row = 1;
    for (FileEntry* e = first; e; e = next_file(e), ++row) tag_file(*e, row, on, true);
    tree_window();
}

// Y is the careful answer for delete (ask about each file) but the bold one for copy (replace
// without asking). Keys typed ahead are dropped so that they cannot answer.
int ask_tag_mode(bool for_delete) {
    flush_keyboard();
    const int key = for_delete ? message_pair("Confirm delete for", "each tagged file? (Y/N):")
                               : message_pair("Automatically replace", "existing files? (Y/N):");
    return key == 'Y' ? 1 : key == 'N' ? 0 : -1;
}

void choose_filter(uint16_t& key) {
    open_box(1, "", 1, "", 8, NARROW_BOX);
    con::textcolor(15);
    con::gotoxy(7, 2);
    con::cputs("1) List *.DWG only.");
    con::gotoxy(7, 3);
    con::cputs("2) List *.SLD only.");
    con::gotoxy(7, 4);
    con::cputs("3) List *.DWG, *.SLD");
    con::gotoxy(9, 6);
    con::textcolor(14);
    con::cputs("Filespec: ");
    con::textcolor(15);
    con::cputs(filter_text(config_state.device.file_filter));
    con::gotoxy(5, 7);
    con::textcolor(14);
    con::cputs("New filespec: ");
    flush_keyboard();
    const int ch = bios::read_key() & 0xFF;
    close_box(NARROW_BOX, 8);
    // The character 2 becomes filter 1, *.SLD. Any other key leaves the filter and the caller's
    // key alone.
    if (ch >= '1' && ch <= '3') {
        config_state.device.file_filter = static_cast<uint8_t>(ch - '1');
        // The settings and the catalogue each hold the filter and must change together. key
        // becomes 0 even when the same filter is picked again.
        catalogue.file_filter = config_state.device.file_filter;
        key = 0;
    }
}

void choose_drive(uint16_t& key) {
    char line1[24];
    std::snprintf(line1, sizeof line1, "Current drive: %c", 'A' + shell.current_drive - 1);
    open_box(6, line1, 10, "New drive:", BOX_HEIGHT, NARROW_BOX);
    con::gotoxy(21, 3);
    flush_keyboard();
    const uint16_t code = bios::read_key();
    close_box(NARROW_BOX, BOX_HEIGHT);
    int ch = code & 0xFF;
    // c becomes C and so drive 3. A function key has no letter in its low byte and gets the
    // invalid drive message, while Esc leaves quietly.
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    if (ch != bios::key_codes::CHAR_ESC) {
        if (take_drive(static_cast<char>(ch)))
            key = 0;
        else
            message_pair("Invalid drive specified", "or drive door open.");
    }
    show_path();
}

FileEntry* rename_file(const char* file_name, FileEntry* entry, DirEntry* dir) {
    char line1[24];
    std::snprintf(line1, sizeof line1, "Rename: %s", file_name);
    open_box(6, line1, 10, "To:", BOX_HEIGHT, NARROW_BOX);
    // An 8.3 name has at most 12 characters with its dot, plus the closing null.
    char name[13];
    const int typed = input_line(name, 12, 3, 14, false, true);
    if (typed == 0) {
        close_box(NARROW_BOX, BOX_HEIGHT);
        return entry;
    }
    char from[FULL_PATH_SIZE], to[FULL_PATH_SIZE];
    make_full_path(from, file_name, true);
    make_full_path(to, name, true);
    // The file on disk is renamed first and the catalogue entry only when that worked, so a
    // refusal leaves both as they were and gives back the same entry.
    if (dos::rename(from, to) != dos::OK) {
        close_box(NARROW_BOX, BOX_HEIGHT);
        beep();
        open_box(8, "Unable to rename:", 11, file_name, BOX_HEIGHT, NARROW_BOX);
        set_text_cursor(0);
        flush_keyboard();
        bios::read_key();
        close_box(NARROW_BOX, BOX_HEIGHT);
        return entry;
    }
    FileEntry* now = rename_entry(entry, name, dir);
    close_box(NARROW_BOX, BOX_HEIGHT);
    show_tag_totals();
    return now;
}

bool rename_command(DirEntry* dir) {
    FilesState& f = files;
    if (!file_management_allowed()) return true;
    FileEntry* now = rename_file(f.cursor_name, f.file_cursor, dir);
    // The same entry back is taken as nothing renamed, and the list is not drawn again.
    if (now == f.file_cursor) {
        file_list_window();
        return true;
    }
    if (!now) return false;
    // The list now begins at the returned entry, with any earlier files scrolled out above it.
    f.file_cursor = f.file_top = now;
    f.file_row = 1;
    list_files(f.file_top);
    highlight();
    return true;
}

// Returns true on every path, since copying takes no file out of dir.
bool copy_files(DirEntry* dir, bool tagged) {
    FilesState& f = files;
    if (!file_management_allowed()) return true;
    char destination[DESTINATION_SIZE];
    if (!ask_destination(destination, "Copy", tagged ? "TAGGED FILES" : f.cursor_name)) {
        file_list_window();
        return true;
    }
    // Null when the destination is not in the catalogue; the files are then copied without new
    // entries.
    DirEntry* target = find_dir_by_path(destination);
    char source_dir[FULL_PATH_SIZE];
    make_full_path(source_dir, "", false);
    if (std::strlen(source_dir) > 3) std::strcat(source_dir, "\\");
    bool replace_all = false;
    if (tagged) {
        const int mode = ask_tag_mode(false);
        if (mode < 0) {
            file_list_window();
            return true;
        }
        replace_all = mode == 1;
        cursor_to_first(dir);
    }
    // A request left over from an earlier command must not stop this one.
    catalogue.cancel_requested = false;
    for (;;) {
        FileEntry& e = *f.file_cursor;
        if (!tagged || e.tag()) {
            char name[13], from[FULL_PATH_SIZE + 16], to[FULL_PATH_SIZE + 16];
            file_name_of(e, name);
            std::snprintf(from, sizeof from, "%s%s", source_dir, name);
            std::snprintf(to, sizeof to, "%s%s", destination, name);
            const int result = copy_one(from, to, name, replace_all);
            // Result 1 enters the copy in the target directory with the size, date and time of the
            // source entry. Result 0 ends the whole run, and any other goes on to the next file.
            if (result == 1 && target) {
                dos::FindData found{};
                std::snprintf(found.name, sizeof found.name, "%s", name);
                found.size = static_cast<uint32_t>(e.size);
                found.date = e.date;
                found.time = e.time;
                add_file(found, target);
            }
            show_disk_space();
            file_list_window();
            if (result == 0) break;
        }
        if (!tagged || !next_file(f.file_cursor)) break;
        // Moves files.file_cursor, which the loop reads afresh on its next pass. Cancelling is
        // looked at here, between two files.
        cursor_down();
        if (check_cancel()) {
            message_pair("Copy cancelled", "");
            break;
        }
    }
    file_list_window();
    return true;
}

// A deleted file is replaced under the cursor by its successor, so the loop repeats without
// moving; a file that was kept is passed with cursor_down.
bool delete_files(DirEntry* dir, bool tagged) {
    FilesState& f = files;
    if (!file_management_allowed()) return true;
    bool confirm = true;
    if (tagged) {
        const int mode = ask_tag_mode(true);
        if (mode < 0) {
            file_list_window();
            return true;
        }
        confirm = mode == 1;
        cursor_to_first(dir);
    }
    catalogue.cancel_requested = false;
    for (;;) {
        FileEntry* e = f.file_cursor;
        // Found out before the removal, while e can still be read.
        bool last = !next_file(e);
        if (!tagged || e->tag()) {
            char name[13];
            file_name_of(*e, name);
            if (delete_one(name, confirm)) {
                // Untagged while the entry still exists, so that the totals do not go on counting
                // it.
                set_file_tag(*e, false);
                const bool was_top = f.file_top == e;
                FileEntry* replacement = remove_file(e, dir);
                f.file_cursor = replacement;
                if (was_top) f.file_top = replacement;
                show_disk_space();
                const int shown = list_files(f.file_top);
                // The list may now end above the cursor: on row 5 with 4 files shown, the cursor
                // goes to row 4.
                if (f.file_row > shown) f.file_row = shown;
                file_list_window();
                // After the last file the replacement can only be an earlier one, which the walk
                // has already dealt with, so going on would offer it twice.
                if (!replacement || last || !tagged) break;
                // The next file has moved up into the deleted one's row.
                if (check_cancel()) {
                    message_pair("Delete cancelled", "");
                    break;
                }
                continue;
            }
            file_list_window();
        }
        if (!tagged || last) break;
        cursor_down();
        if (check_cancel()) {
            message_pair("Delete cancelled", "");
            break;
        }
    }
    show_tag_totals();
    file_list_window();
    if (!dir->files) return false;
    highlight();
    return true;
}

}  // namespace virda

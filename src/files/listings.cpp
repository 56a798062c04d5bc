/*
 * Draws catalogue entries as fixed-column lines in the file list window and moves a highlighted
 * cell over them. list_files paints a page from a given entry; the cursor functions then repaint
 * just the old cell, the new cell and, at an edge, the one line scrolled in. They share
 * file_cursor, file_top and file_row in files, which must agree with what is on the screen.
 */
#include "files/listings.h"

#include <cstdio>

#include "config/device_config.h"
#include "files/files_state.h"
#include "files/text_cells.h"
#include "platform/bios.h"
#include "platform/console.h"

namespace virda {

namespace {

constexpr int LIST_LEFT = 39, LIST_TOP = 2, LIST_RIGHT = 79, LIST_BOTTOM = 18;
constexpr uint8_t TAG_MARK = 0x10;

// Window column and row to screen.
void put(int column, int row, const char* text, uint8_t attribute) {
    put_text(LIST_LEFT + column - 1, LIST_TOP + row - 1, text, attribute);
}

const char* empty_text(int filter) {
    return filter == 1   ? "No SLDs Present"
           : filter == 2 ? "No DWGs or SLDs Present"
                         : "No DWGs Present";
}

void clear_row(int row) {
    put_cells(LIST_LEFT, LIST_TOP + row - 1, ' ', ATTR_NORMAL, LIST_RIGHT - LIST_LEFT + 1);
}

}  // namespace

void format_size(int32_t size, char* out) {
    std::snprintf(out, 12, "%8ld", static_cast<long>(size));
}

void format_date(uint16_t date, char* out) {
    // The day is in bits 0 to 4, the month in bits 5 to 8 and the years since 1980 above them:
    // 0x2821 gives month 1, day 1 and year 20 + 80, printed as 1-01-100.
    std::snprintf(out, 12, "%2u-%02u-%u", (date >> 5) & 0x0Fu, date & 0x1Fu,
                  ((date >> 9) & 0x7Fu) + 80u);
}

void format_time(uint16_t time, char* out) {
    unsigned hour = (time >> 11) & 0x1Fu;
    const unsigned minute = (time >> 5) & 0x3Fu;
    // 0x6000 is hour 12 shifted left by 11, so the whole word can be compared: 0x68A0 is 13:05 and
    // prints as 1:05p.
    const char suffix = time < 0x6000 ? 'a' : 'p';
    hour %= 12;
    // Midnight and noon both reduce to 0 and are shown as 12.
    if (hour == 0) hour = 12;
    std::snprintf(out, 12, "%2u:%02u%c", hour, minute, suffix);
}

void file_list_window() {
    con::window(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
}

int list_files(const FileEntry* first) {
    file_list_window();
    if (!first) {
        for (int row = 1; row <= LIST_ROWS; ++row) clear_row(row);
        put(14, 7, empty_text(config_state.device.file_filter), ATTR_NORMAL);
        return 0;
    }
    int row = 1;
    for (const FileEntry* e = first; e && row <= LIST_ROWS; e = next_file(e), ++row)
        draw_file_line(*e, row);
    const int drawn = row - 1;
    for (; row <= LIST_ROWS; ++row) clear_row(row);
    return drawn;
}

void draw_file_line(const FileEntry& entry, int row) {
    clear_row(row);
    char text[48];
    std::snprintf(text, sizeof text, "%c%-9s%s", entry.tag() ? TAG_MARK : ' ', entry.name,
                  entry.is_slide() ? "SLD " : "DWG ");
    put(1, row, text, ATTR_NORMAL);
    char field[12];
    format_size(entry.size, field);
    std::snprintf(text, sizeof text, "%s  ", field);
    put(15, row, text, ATTR_NORMAL);
    format_date(entry.date, field);
    std::snprintf(text, sizeof text, "%s  ", field);
    put(25, row, text, ATTR_NORMAL);
    format_time(entry.time, field);
    // Written after the date, whose text with a three-digit year and two blanks reaches column 35,
    // where the time begins.
    put(35, row, field, ATTR_NORMAL);
}

void draw_file_cell(const FileEntry& entry, int row, uint8_t attribute) {
    char text[32], field[12], field2[12];
    int column = 2;
    switch (files.sort_column) {
        case SORT_SIZE:
            column = 15;
            format_size(entry.size, text);
            break;
        case SORT_DATE:
            column = 25;
            format_date(entry.date, field);
            format_time(entry.time, field2);
            // Padding the date to ten characters puts the time in column 35, as in draw_file_line.
            std::snprintf(text, sizeof text, "%-10s%s", field, field2);
            break;
        default:
            std::snprintf(text, sizeof text, "%-9s%s", entry.name,
                          entry.is_slide() ? "SLD" : "DWG");
            break;
    }
    put(column, row, text, attribute);
    con::textattr(files.attr_normal);
}

void cursor_down() {
    FileEntry* next = next_file(files.file_cursor);
    if (!files.file_cursor || !next) return;
    // The old cell goes back to normal while file_row still names its row, before any scroll moves
    // it.
    draw_file_cell(*files.file_cursor, files.file_row, files.attr_normal);
    files.file_cursor = next;
    if (files.file_row == LIST_ROWS) {
        // On the last row the cursor stays and the list moves under it; the BIOS call counts from
        // 0, hence each - 1.
        files.file_top = next_file(files.file_top);
        bios::scroll_up(1, 0, LIST_TOP - 1, LIST_LEFT - 1, LIST_BOTTOM - 1, LIST_RIGHT - 1);
        draw_file_line(*next, LIST_ROWS);
    } else {
        ++files.file_row;
    }
    draw_file_cell(*files.file_cursor, files.file_row, files.attr_highlight);
}

void cursor_up() {
    FileEntry* prev = prev_file(files.file_cursor);
    if (!files.file_cursor || !prev) return;
    draw_file_cell(*files.file_cursor, files.file_row, files.attr_normal);
    files.file_cursor = prev;
    if (files.file_row == 1) {
        // A cursor on row 1 is on the top entry, so the entry before it becomes the top.
        files.file_top = prev;
        bios::scroll_down(1, 0, LIST_TOP - 1, LIST_LEFT - 1, LIST_BOTTOM - 1, LIST_RIGHT - 1);
        draw_file_line(*prev, 1);
    } else {
        --files.file_row;
    }
    draw_file_cell(*files.file_cursor, files.file_row, files.attr_highlight);
}

}  // namespace virda

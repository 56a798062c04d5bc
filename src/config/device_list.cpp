/*
 * Lets the user pick one record from a scrolling full-screen list and returns its index without
 * changing any setting. select_device() sets up a DeviceList for the table, draws the screen and
 * then handles keys until Enter or Esc. Single steps repaint two rows and scroll the window by one
 * line at its edge, while jumps and page moves change the position and redraw the page.
 * Throughout, the cursor's record has to stay within the visible rows, from start to start +
 * DEVICE_LIST_ROWS - 1.
 */
#include "config/device_list.h"

#include <cstdio>
#include <cstring>

#include "config/config_menu.h"
#include "config/device_catalogue.h"
#include "platform/bios.h"
#include "platform/key_codes.h"
#include "services/messages.h"

namespace virda {

namespace {

constexpr int FIRST_ROW = 4;
constexpr int LIST_LEFT = 2, LIST_RIGHT = 77;  // inside the frame

// Position and layout of one list while it is on screen; the table is borrowed from the caller.
struct DeviceList {
    const DeviceRecord* table;
    bool input_list;
    int last;        // index of the last record (-1: none)
    int start;       // index shown on the first row
    int index;       // the cursor's record
    int bar_column;  // the cursor bar: the header's width plus one
    int bar_width;
    int text_column;
};

int max_int(int a, int b) {
    return a > b ? a : b;
}

// The row follows from list.start, so start must already be up to date when this is called after a
// scroll.
void draw_row(const DeviceList& list, int record, uint8_t attribute) {
    int row = FIRST_ROW + record - list.start;
    menu_bar(row, list.bar_column, list.bar_column + list.bar_width - 1, attribute);
    // Past the last record the bar alone is drawn and the table is not read.
    if (record > list.last) return;
    char text[96];
    format_device_row(list.table[record], text, sizeof text);
    menu_write(row, list.text_column, text);
}

void draw_page(const DeviceList& list) {
    // Blanks the window inside the frame first, so a page with fewer records than rows shows
    // nothing of the previous one.
    bios::scroll_up(0, config_menu_state.config_background, FIRST_ROW, LIST_LEFT,
                    FIRST_ROW + DEVICE_LIST_ROWS - 1, LIST_RIGHT);
    for (int r = list.start; r < list.start + DEVICE_LIST_ROWS && r <= list.last; ++r)
        draw_row(
            list, r,
            r == list.index ? config_menu_state.config_bar : config_menu_state.config_background);
}

void draw_screen(const DeviceList& list, const char* header) {
    const ConfigMenuState& st = config_menu_state;
    menu_clear_screen();
    menu_frame(true);
    // The escapes are arrow and Enter-key symbols of the PC character set, which BIOS teletype
    // shows as characters.
    static const char HELP[] =
        "Cursor keys [\x1B\x19\x18\x1A] -> move, [\x11\xD9] -> select, "
        "[Esc] -> Main menu";
    int help_length = static_cast<int>(std::strlen(HELP));
    // The help text has 62 characters, so the bar would end at column 81; menu_bar() clips it at
    // the screen's edge.
    menu_bar(bios::TEXT_ROWS - 1, 9, 9 + help_length + 11 - 1, st.config_label);
    menu_write(bios::TEXT_ROWS - 1, 9, HELP);
    menu_centre_label(0, list.input_list ? "Select Input Device" : "Select Display Device/Mode");
    menu_write(2, list.bar_column, header);
    draw_page(list);
}

void move_up(DeviceList& list) {
    if (list.index == 0) return;
    const ConfigMenuState& st = config_menu_state;
    // Repaints the old row without the bar before any scrolling, or the highlight would be carried
    // along with the line.
    draw_row(list, list.index, st.config_background);
    // On the first row the window moves down one line and start drops with it: from start 5, index
    // 5 to 4 and 4, drawn on the freed row 4.
    if (list.index == list.start) {
        bios::scroll_down(1, st.config_background, FIRST_ROW, LIST_LEFT,
                          FIRST_ROW + DEVICE_LIST_ROWS - 1, LIST_RIGHT);
        --list.start;
    }
    --list.index;
    draw_row(list, list.index, st.config_bar);
}

void move_down(DeviceList& list) {
    // Also covers an empty table, where last is -1 and index 0.
    if (list.index >= list.last) return;
    const ConfigMenuState& st = config_menu_state;
    draw_row(list, list.index, st.config_background);
    // Index 18 with start 0 is on the bottom row, 22. The window scrolls up, start becomes 1, and
    // record 19 is drawn on row 22 again.
    if (list.index == list.start + DEVICE_LIST_ROWS - 1) {
        bios::scroll_up(1, st.config_background, FIRST_ROW, LIST_LEFT,
                        FIRST_ROW + DEVICE_LIST_ROWS - 1, LIST_RIGHT);
        ++list.start;
    }
    ++list.index;
    draw_row(list, list.index, st.config_bar);
}

void last_page(DeviceList& list) {
    // Puts the last record on the bottom row: last 56 gives start 38. A table that fits on one
    // page starts at 0, and an empty one gets index 0 instead of -1.
    list.start = max_int(0, list.last - (DEVICE_LIST_ROWS - 1));
    list.index = max_int(0, list.last);
}

}  // namespace

// Fixed field widths keep the columns aligned, as a name has at most 34 characters; text beyond
// size is cut.
void format_device_row(const DeviceRecord& r, char* out, int size) {
    auto n = static_cast<size_t>(size);
    if (r.colours < 0) {
        std::snprintf(out, n, " %-45s", r.device_name);
    } else if (r.colours > 0) {
        std::snprintf(out, n, " %-40s   %4d x %4d    %-10d", r.device_name, r.x_resolution,
                      r.y_resolution, r.colours);
    } else {
        std::snprintf(out, n, " %-40s   %4d x %4d    monochrome", r.device_name, r.x_resolution,
                      r.y_resolution);
    }
}

int select_device(const DeviceRecord* table, int current_index, bool input_list) {
    DeviceList list{};
    list.table = table;
    list.input_list = input_list;
    // The capacity depends on the kind of list, so input_list must match the table passed, or the
    // count could run past its end.
    list.last = device_record_count(table, input_list ? INPUT_TABLE_SIZE : DISPLAY_TABLE_SIZE) - 1;
    char header[96];
    if (input_list) {
        std::snprintf(header, sizeof header, "%-5s   %-40s", "", "Pointing Device");
        list.bar_column = 8;
        list.text_column = 10;
    } else {
        std::snprintf(header, sizeof header, "%-10s   %-30s    %-12s  %-12s", "", "Graphics Device",
                      "Resolution", "Colors");
        list.bar_column = 3;
        list.text_column = 5;
    }
    // Taken from the padded header: 73 characters give a display bar of 74 cells, columns 3 to 76,
    // which stays inside the frame.
    list.bar_width = static_cast<int>(std::strlen(header)) + 1;

    // Takes in the menu's "not found" index, which equals the record count, as well as an empty
    // table.
    list.index = current_index < 0 || current_index > list.last ? 0 : current_index;
    constexpr int HALF = DEVICE_LIST_ROWS / 2;
    // Places the current record mid-window where it can: index 30 gives start 21 and screen row
    // 13. Up to index 9 the list starts at the top.
    list.start = list.index > HALF ? list.index - HALF : 0;
    draw_screen(list, header);

    for (;;) {
        bios::set_cursor_position(FIRST_ROW + list.index - list.start, list.text_column);
        uint16_t key = bios::read_key();
        uint8_t ch = bios::char_code(key);
        if (ch == bios::CHAR_ENTER) {
            // With no records, index 0 would point at the terminating record.
            if (list.last < 0) return SELECT_CANCELLED;
            return list.index;
        }
        if (ch == bios::CHAR_ESC) return SELECT_CANCELLED;
        // Ordinary characters are turned away before the scan code is looked at, so a keypad digit
        // typed with Num Lock on beeps instead of moving the cursor.
        if (ch != bios::CHAR_NONE && ch != bios::CHAR_EXTENDED) {
            beep();
            continue;
        }
        switch (bios::scan_code(key)) {
            case bios::scan_code(bios::KEY_HOME):
                list.start = list.index = 0;
                draw_page(list);
                break;
            case bios::scan_code(bios::KEY_UP):
            case bios::scan_code(bios::KEY_LEFT):
                move_up(list);
                break;
            case bios::scan_code(bios::KEY_DOWN):
            case bios::scan_code(bios::KEY_RIGHT):
                move_down(list);
                break;
            case bios::scan_code(bios::KEY_PGUP):
                // Otherwise start and index move by the same amount and the cursor keeps its
                // screen row: 20 and 25 become 1 and 6. With less than a page above, it goes to
                // the first record.
                if (list.start - DEVICE_LIST_ROWS < 0 || list.index - DEVICE_LIST_ROWS < 0) {
                    list.start = list.index = 0;
                } else {
                    list.start -= DEVICE_LIST_ROWS;
                    list.index -= DEVICE_LIST_ROWS;
                }
                draw_page(list);
                break;
            case bios::scan_code(bios::KEY_PGDN):
                // Both must stay within the table: with last 56, start 37 and index 40, start
                // could go to 56 but index would be 59, so the last page is shown instead.
                if (list.start + DEVICE_LIST_ROWS > list.last ||
                    list.index + DEVICE_LIST_ROWS > list.last) {
                    last_page(list);
                } else {
                    list.start += DEVICE_LIST_ROWS;
                    list.index += DEVICE_LIST_ROWS;
                }
                draw_page(list);
                break;
            case bios::scan_code(bios::KEY_END):
                last_page(list);
                draw_page(list);
                break;
            default:
                beep();
                break;
        }
    }
}

}  // namespace virda

/*
 * Draws the fixed parts of the file manager's 80 by 25 text screen: frame, dividers, labels, drive
 * and filter values, help lines and path. draw_command_screen paints everything, while
 * refresh_labels repaints only the upper part and leaves the rows below the divider alone. Both
 * share the divider and left panel helpers, and later cells overwrite earlier ones, so the drawing
 * order matters.
 */
#include "files/command_screen.h"

#include "config/device_config.h"
#include "files/disk_space.h"
#include "files/files_state.h"
#include "files/text_cells.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "services/messages.h"
#include "services/shell_state.h"

namespace virda {

namespace {

// Box characters of code page 437: double lines for the outer frame, single lines for the
// dividers, and the joins between them.
constexpr uint8_t DOUBLE_TOP_LEFT = 0xC9, DOUBLE_HORIZONTAL = 0xCD, DOUBLE_TOP_RIGHT = 0xBB,
                  DOUBLE_VERTICAL = 0xBA, DOUBLE_BOTTOM_LEFT = 0xC8, DOUBLE_BOTTOM_RIGHT = 0xBC,
                  SINGLE_VERTICAL = 0xB3, SINGLE_HORIZONTAL = 0xC4, JOIN_LEFT = 0xC7,
                  JOIN_RIGHT = 0xB6, JOIN_TOP = 0xD1, JOIN_CROSS = 0xC5, JOIN_BOTTOM = 0xC1,
                  JOIN_SINGLE_RIGHT = 0xB4;

struct ScreenLabel {
    int column, row;
    const char* text;
};
// Drawn by index range, so the order counts: 0 to 8 are the column headings and left panel, 9 sits
// on the row 19 divider, and 10 to 14 lie below it.
const ScreenLabel screen_labels[15] = {
    {9, 1, "Directory Tree"},
    {44, 1, "Name"},
    {56, 1, "Size"},
    {65, 1, "Date"},
    {74, 1, "Time"},
    {4, 14, "Filespec:"},
    {4, 16, "Current Disk Drive:"},
    {7, 17, "Free Space:"},
    {7, 18, "Used Space:"},
    {50, 19, "Virda! Commands"},
    {4, 20, "Tagged Files"},
    {7, 21, "Number    :"},
    {7, 22, "Byte Count:"},
    {4, 24, "Path:"},
    {41, 22, "** press spacebar for more options **"},
};

// Pages are written over each other without clearing, so trailing spaces wipe out the longer text
// of the page before.
const char* const help_pages[3][2] = {
    {" View  Tag    Filespec      eXit  \x1B\x18\x19\x1A",
     "^View  Untag  Select drive  Acad  RETURN"},
    {" Copy   Delete  Rename    Plot   priNt  ", "^Copy  ^Delete  Makedir  ^Plot  ^priNt  "},
    {"dBase   dbList                          ", "dbEdit                                  "},
};

void draw_labels(int from, int to) {
    for (int i = from; i <= to; ++i)
        put_text(screen_labels[i].column, screen_labels[i].row, screen_labels[i].text, ATTR_LABEL);
}

void draw_dividers() {
    for (int row = 2; row <= 23; ++row) put_cells(38, row, SINGLE_VERTICAL, ATTR_FRAME);
    for (int row : {19, 23}) {
        put_cells(1, row, JOIN_LEFT, ATTR_FRAME);
        put_cells(2, row, SINGLE_HORIZONTAL, ATTR_FRAME, 78);
        put_cells(80, row, JOIN_RIGHT, ATTR_FRAME);
    }
    // The joins come last because the lines above have already filled the cells where they cross.
    put_cells(38, 1, JOIN_TOP, ATTR_FRAME);
    put_cells(38, 19, JOIN_CROSS, ATTR_FRAME);
    put_cells(38, 23, JOIN_BOTTOM, ATTR_FRAME);
}

// Runs after draw_dividers, whose vertical line would otherwise overwrite the joins in column 38.
void draw_left_panel() {
    for (int row : {13, 15}) {
        put_cells(1, row, JOIN_LEFT, ATTR_FRAME);
        put_cells(2, row, SINGLE_HORIZONTAL, ATTR_FRAME, 36);
        put_cells(38, row, JOIN_SINGLE_RIGHT, ATTR_FRAME);
    }
    draw_labels(0, 8);
    // Drive 1 gives 65, the letter A, and drive 3 gives C.
    put_cells(24, 16, static_cast<uint8_t>(shell.current_drive + 64), ATTR_VALUE);
    put_text(14, 14, filter_text(config_state.device.file_filter), ATTR_VALUE);
    con::textattr(ATTR_VALUE);
    show_disk_space();
}

}  // namespace

// Any value other than 1 or 2 shows the drawings filter.
const char* filter_text(int filter) {
    return filter == 1 ? "*.SLD" : filter == 2 ? "*.DWG, *.SLD" : "*.DWG";
}

void draw_command_screen() {
    set_text_cursor(0);
    con::window(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS);
    con::textattr(ATTR_FRAME);
    con::clrscr();
    put_cells(1, 1, DOUBLE_TOP_LEFT, ATTR_FRAME);
    put_cells(2, 1, DOUBLE_HORIZONTAL, ATTR_FRAME, 78);
    put_cells(80, 1, DOUBLE_TOP_RIGHT, ATTR_FRAME);
    for (int row = 2; row <= 24; ++row) {
        put_cells(1, row, DOUBLE_VERTICAL, ATTR_FRAME);
        put_cells(80, row, DOUBLE_VERTICAL, ATTR_FRAME);
    }
    put_cells(1, 25, DOUBLE_BOTTOM_LEFT, ATTR_FRAME);
    put_cells(2, 25, DOUBLE_HORIZONTAL, ATTR_FRAME, 78);
    put_cells(80, 25, DOUBLE_BOTTOM_RIGHT, ATTR_FRAME);
    draw_dividers();
    draw_left_panel();
    draw_labels(0, 14);
    show_help_page();
}

void refresh_labels() {
    con::window(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS);
    // Rows 1 to 18 are blanked between the side borders, which removes the top line too; it is
    // redrawn before draw_dividers sets its join there.
    for (int row = 1; row <= 18; ++row) put_cells(2, row, ' ', ATTR_FRAME, 78);
    put_cells(2, 1, DOUBLE_HORIZONTAL, ATTR_FRAME, 78);
    draw_dividers();
    draw_left_panel();
    draw_labels(0, 4);
    // draw_dividers has just drawn row 19 across this label.
    draw_labels(9, 9);
}

void show_help_page() {
    // Steps before drawing, so every call shows the next page, including the one made by a full
    // redraw; page 2 is followed by page 0.
    files.help_page = (files.help_page + 1) % 3;
    put_text(39, 20, help_pages[files.help_page][0], ATTR_LABEL);
    put_text(39, 21, help_pages[files.help_page][1], ATTR_LABEL);
    con::textattr(ATTR_VALUE);
}

void show_path() {
    con::window(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS);
    // Blanks columns 10 to 79 so that a shorter path leaves nothing of a longer one.
    put_cells(10, 24, ' ', ATTR_VALUE, 70);
    put_text(10, 24, shell.current_path, ATTR_VALUE);
    con::textattr(ATTR_VALUE);
    // Leaves the directory tree area as the text window, so console output that follows is
    // relative to it.
    con::window(3, 2, 33, 12);
}

}  // namespace virda

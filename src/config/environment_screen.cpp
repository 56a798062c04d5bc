/*
 * Asks the operating-environment questions one after another on a single screen and stores each
 * answer in config_state.device as it is given. There is no cancel step, so the old values are
 * gone once answered, but nothing is written to disk here. After a last key press control returns
 * to the main menu, which redraws itself and can save or discard the result.
 */
#include "config/environment_screen.h"

#include <cstring>

#include "config/config_file.h"
#include "config/config_menu.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "services/messages.h"

namespace virda {

namespace {

constexpr int QUESTION_COLUMN = 9;

// Leaves the cursor right behind the text, where the answer is echoed.
void question(int row, int bar_end, const char* text) {
    menu_bar(row, QUESTION_COLUMN, bar_end, config_menu_state.config_label);
    menu_write(row, QUESTION_COLUMN, text);
}

uint8_t ask(int row, int bar_end, const char* text) {
    question(row, bar_end, text);
    con::textattr(
        config_menu_state.config_label);  // the echo is written in the console's attribute
    return static_cast<uint8_t>(ask_yes(1));
}

// 1, 2 or 3, echoed; every other key is passed over.
uint8_t ask_file_filter(int row) {
    question(row, 69, "Files to display on start-up: ");
    int row_now = 0, column_now = 0;
    // The options go on the next row and move the cursor, so its place behind the question is
    // saved here and restored for the echo.
    bios::get_cursor_position(&row_now, &column_now);
    menu_write(row + 1, 13, "1) Drawings only  2) Slides only  3) Drawings and slides");
    bios::set_cursor_position(row_now, column_now);
    flush_keyboard();
    for (;;) {
        uint8_t ch = bios::read_key() & 0xFF;
        if (ch >= '1' && ch <= '3') {
            bios::teletype(ch);
            // The digit less one is the stored filter: '1' gives 0 (drawings), '2' gives 1
            // (slides), '3' gives 2 (both).
            return static_cast<uint8_t>(ch - '1');
        }
    }
}

}  // namespace

void configure_environment() {
    DeviceConfig& c = config_state.device;
    menu_clear_screen();
    menu_frame(false);
    menu_centre_label(0, "Configure Operating Environment");
    c.linetypes_enabled = ask(3, 69, "Enable linetype support? ");
    c.shape_text_enabled = ask(5, 69, "Use AutoCAD text fonts and shape files? ");
    c.area_fills_enabled = ask(7, 69, "Fill solids, traces, and wide polylines? ");
    c.low_resolution_arcs = ask(9, 69, "Do you want low resolution arcs to improve speed? ");
    c.file_management = ask(11, 69, "Enable file management commands (delete, copy, rename)? ");
    c.file_filter = ask_file_filter(13);
    // Starts at row 16, because the file question on row 13 also uses row 14 for its options.
    c.start_with_last_view =
        ask(16, 73, "Initially display last view of drawing (default is extents)? ");
    c.many_drawings = ask(18, 71, "Does the number of drawings on your hard disk exceed 3000? ");
    // Cleared once all the questions are answered; the default is 1.
    c.env_confirmed = 0;
    static const char PRESS[] = "Press a key...";
    menu_write(bios::TEXT_ROWS - 1, (bios::TEXT_COLUMNS - static_cast<int>(std::strlen(PRESS))) / 2,
               PRESS);
    // Holds the finished screen until a key is pressed; the key itself is dropped and does not
    // reach the menu as a command.
    bios::read_key();
}

}  // namespace virda

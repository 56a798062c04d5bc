#pragma once
// The viewer screen's one state record: the layout values worked out when the graphics
// screen comes up, the three ports, the loaded menu font, the crosshair and the pop-up's
// saved background.
#include <cstdint>

#include "display/display_ops.h"

namespace virda {

constexpr int MENU_ENTRIES = 5;  // four labels and the unlabelled entry at the right
// The display layer's port slots the viewer uses (virda-render draws in its own).
constexpr uint8_t PORT_MENU = 0, PORT_DRAWING = 1, PORT_POPUP = 2;

struct Crosshair {
    int16_t x = 0, y = 0;  // drawing_port coordinates
    bool drawn = false;
};

// The FILES box (installed by the file manager): true when it loaded a file into the
// current viewport.
using FilesBox = bool (*)();

struct ViewerScreen {
    FilesBox files_box = nullptr;
    int16_t menu_bar_height = 10;
    int16_t text_line_height = 10;
    int16_t text_char_width = 8;
    int16_t label_char_width = 8;  // width of "W" in the menu font
    // Entry k of the menu bar spans menu_bounds[k] to menu_bounds[k + 1].
    int16_t menu_bounds[MENU_ENTRIES + 1] = {};
    Rect drawing_area{0, 0, 0, 0};  // drawing_port coordinates, inside the frame
    int16_t cursor_step = 12;       // pixels moved by one arrow key
    // 1 while a pull-down or a list is open (97 and 98: a page up or down was asked for).
    uint8_t list_mode = 0;
    bool viewport_maximized = false;
    bool keys_close = false;  // the information box is up: every key closes it

    Port menu_port{PORT_MENU};
    Port drawing_port{PORT_DRAWING};
    Port popup_port{PORT_POPUP};

    uint8_t* font_image = nullptr;  // kept until the screen goes down
    // virdaadi: the screen is laid out in the ADI driver's character cells. menu_bounds
    // then hold column x cell width, and the drawing port counts y upwards (the driver's
    // own coordinates), its graphics area (0, 0, adi_width, adi_height).
    bool adi = false;
    int16_t cell_width = 8, cell_height = 14;
    int16_t menu_row = 0;  // the driver's text row of the menu bar
    int16_t adi_width = 0, adi_height = 0;
    int highlighted_entry = -1;  // the menu entry written with the highlight word
    Crosshair crosshair;
    // The screen under the open pop-up box, or null when it could not be saved.
    uint8_t* popup_image = nullptr;
    Rect popup_saved{0, 0, 0, 0};  // popup_port coordinates of the saved area
};

extern ViewerScreen viewer_screen;

// Frees what the record holds and puts back the defaults (tests; the screen going down).
void reset_viewer_screen();
// The viewer as a whole: its screen and the viewing loop's own state.
void reset_viewer();

}  // namespace virda

#pragma once
// The viewer's graphics screen: a one-line menu bar at the top and the framed drawing area
// below it, in which the viewports lie. Entering works out the layout values (kept in
// viewer_screen, viewer/viewer_state.h) from the display's size and loads the menu font.
#include <cstdint>

#include "viewer/layouts.h"
#include "viewer/viewer_state.h"

namespace virda {

// The two menu fonts, in the program's directory: the small one for screens under 350
// lines, the large one otherwise.
inline constexpr const char* VIEWER_FONTS[2] = {"SYSTEM08.FNT", "SYSTEM16.FNT"};
inline constexpr const char* FONT_ERROR_TEXT = "Error loading font files.";

// Graphics on, the layout values, the menu bar with its four labels, the framed drawing
// area, layout 1 (one viewport over the whole drawing area) and the pointer hidden; sets
// graphics_active, so that messages then come in the graphics box. The drawing port is
// current afterwards. Ends the program when the menu font cannot be loaded.
void enter_viewer_screen();
// Frees the font image (and a pop-up's saved background still held), hides the pointer,
// returns to the text screen and clears graphics_active.
void leave_viewer_screen();

// Loads VIEWER_FONTS[index] from the program's directory and makes it the kit's font. A
// missing or unreadable font file ends the program with FONT_ERROR_TEXT; no memory for the
// image, with the out-of-memory ending.
void load_viewer_font(int index);

// The drawing port made current (after the menu bar or a pop-up).
void set_drawing_port();

// A drawing port row as a screen row (the pointer's, y downwards), and back. virdaadi's
// drawing port counts y upwards from the bottom of the driver's graphics area.
int16_t screen_row_of(int port_y);
int port_row_of(int screen_y);
// The screen row of the drawing area's upper edge: the pointer is in the menu bar above it.
int16_t drawing_top_row();

}  // namespace virda

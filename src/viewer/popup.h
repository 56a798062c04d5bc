#pragma once
// Pop-up boxes over the drawing area (the Camera, Blocks, Layers and layout dialogues and
// the graphics message box), the buttons inside them, and the message box itself.
//
// Pointer positions given to these operations (x, y) are screen pixels, as the kit's
// pointer has them; rectangles are in the current port's coordinates.
#include <cstdint>

#include "display/display_ops.h"

namespace virda {

// Pop-ups whose background needs more bytes than this are opened without saving it.
inline constexpr long POPUP_SAVE_LIMIT = 63999;

// Opens a box of rows text lines in the middle third of the screen, centred in height, and
// returns its inner rectangle (popup_port coordinates; popup_port is current). The screen
// under it is saved when that is small enough and memory allows; otherwise it is not, and
// closing redraws the viewports instead.
void open_popup(Rect* inner, int rows);
// Puts the saved background back (drawing port current afterwards), or, without one, erases
// and frames the drawing area and redraws every viewport; the caller then redraws the
// current viewport as after any change.
void close_popup();

// A button: painted yellow, the label centred in colour on yellow, a rounded frame of the
// given corner size in colour.
void draw_button(const Rect* rect, const char* label, int corner, int colour);
// Shows the button pressed while the pointer stays on it and nothing else happens. Returns
// 4 for a pick on it, -1 when Esc or the break flag ended it, else the event with which the
// pointer left (x, y follow the pointer). A pick counts for the button under the pointer at
// the moment of the pick: a poll that moves the pointer off the button and picks (a quick
// move and click) returns TRACK_PICKED_ELSEWHERE, and the caller takes it as a pick at the
// new x, y (another button's, or one outside).
int track_button(const Rect* rect, int corner, int16_t& x, int16_t& y);
// The mark of a button under the pointer, on or off: inverted in virda, framed three pixels
// outside in virdaadi.
void mark_button(const Rect* rect, int corner, bool on);
inline constexpr int TRACK_PICKED_ELSEWHERE = 0x100;  // beyond every button state

// The two lines and "press a key" in a pop-up; waits for one key (type-ahead discarded)
// and returns it as message_pair does: its character upper-cased, or the whole code.
int graphics_message_box(const char* line1, const char* line2);

// True when the screen point (x, y) lies in rect of the current port.
bool screen_point_in(const Rect* rect, int16_t x, int16_t y);

}  // namespace virda

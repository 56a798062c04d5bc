#pragma once
// One poll of the configured pointing device, as the viewer and the file manager make it.
// Positions are screen pixels, the frame of the kit's pointer.
#include <cstdint>

namespace virda {

// What one poll found.
inline constexpr int16_t EVENT_NONE = -1;   // nothing new
inline constexpr int16_t EVENT_MOVED = 0;   // moved, no button
inline constexpr int16_t EVENT_SECOND = 1;  // the second button (zoom out in the viewer)
inline constexpr int16_t EVENT_PICK = 4;    // the pick button

// One poll: x and y follow the device, event receives what happened. With the mouse the
// kit's pointer position is taken over when it differs from (x, y), and the event is the
// button state as read; a poll that finds neither motion nor a button gives EVENT_NONE, so
// that a waiting loop can yield instead of spinning. clamp: the position is then limited
// to the drawing area (pointer_clamp; the mouse has the kit's limits instead). Devices other than
// the mouse report EVENT_NONE for now.
void pointer_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp);

// Limits a position to the viewer's drawing area (screen pixels): left and right edges,
// the bottom edge; a position above the top edge becomes 2 pixels above it, in the menu bar.
void pointer_clamp(int16_t& x, int16_t& y);

// With the mouse: waits (yielding) until no button is held, so one press gives one event.
void wait_pointer_released();

}  // namespace virda

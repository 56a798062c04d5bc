#pragma once
// Pointer input: one poll of the configured pointing device (the kit's mouse, the ADI
// digitizer at interrupt 0x79, a serial tablet on COM1 or COM2), the opening of the
// digitizer and the tablet, and the file manager's wait that turns pointer events into keys.
// The viewer and the file manager both poll through pointer_poll.
#include <cstdint>

#include "display/display_ops.h"

namespace virda {

// What one poll found.
inline constexpr int16_t EVENT_NONE = -1;   // nothing new
inline constexpr int16_t EVENT_MOVED = 0;   // moved, no button
inline constexpr int16_t EVENT_SECOND = 1;  // the second button (zoom out in the viewer)
inline constexpr int16_t EVENT_PICK = 4;    // the pick button

constexpr int DIGITIZER_INTERRUPT = 0x79;
// Half a BIOS clock tick (18.2 a second): how long the tablet has for each byte.
constexpr uint32_t TABLET_TIMEOUT_MS = 27;

// The tablet's last reported buttons.
constexpr uint8_t TABLET_NONE_HELD = 2, TABLET_PICK_HELD = 3, TABLET_SECOND_HELD = 4;

struct PointerState {
    // Digitizer and tablet coordinates are divided by these before use.
    uint16_t divisor_x = 10, divisor_y = 10;
    // The last divided coordinates each device reported; motion is the difference.
    int32_t digitizer_last_x = 0, digitizer_last_y = 0;
    int32_t tablet_last_x = 0, tablet_last_y = 0;
    uint16_t tablet_port = 0;  // base address of the tablet's UART, 0 when none is open
    uint32_t tablet_timeout = TABLET_TIMEOUT_MS;  // milliseconds per awaited byte
    uint8_t tablet_buttons = TABLET_NONE_HELD;
    // The screen area pointer_clamp keeps the position in, in the pointer's frame (screen
    // pixels; y upwards in virdaadi); the viewer sets it when its screen comes up.
    Rect screen_area{0, 0, 639, 479};
    // The viewer keeps virdaadi's pointer in screen rows counting downwards, as virda's, and
    // converts them at its viewports: motion and clamping then follow virda's rules. The file
    // manager's wait counts virdaadi's y upwards.
    bool rows_downward = false;
    // The directory tree screen is up: x may go left of the area.
    bool tree_screen_up = false;
    // When the digitizer or the tablet last reported an event (steady clock, milliseconds).
    int64_t device_active_ms = -1000000;
    // The file manager's idle preview at the directory level (installed by the file manager).
    void (*idle_preview)() = nullptr;
};

extern PointerState pointer_state;
void reset_pointer_state();

// One poll of the configured device: x and y (the caller's position) are moved by the
// device's motion and event receives what happened; clamp: then pointer_clamp. With the
// mouse the kit's position is taken over and the event is its button state; a poll that
// finds neither motion nor a button is EVENT_NONE, so waiting loops can idle.
void pointer_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp);
// Whether the mouse serves the configured pointer: every kind but the digitizer and the
// tablets (a damaged configuration's unknown kind is started and polled as the mouse, so it
// is waited on as the mouse too).
bool pointer_is_mouse();
void pointer_set_divisors(uint16_t dx, uint16_t dy);
// Keeps a position in the screen area; it may stand 2 units beyond the area's top edge,
// where the viewer's menu bar is.
void pointer_clamp(int16_t& x, int16_t& y);

// A poll found nothing: idle. A digitizer or a tablet does not wake the host, so while one
// is in use (it reported something in the last second) the wait is short and the cursor
// keeps up with it; at rest the program idles as long as with the mouse.
void pointer_idle();
constexpr int POINTER_DEVICE_IDLE_MS = 20, POINTER_DEVICE_BUSY_MS = 1000;

// With the mouse: waits (idling) until no button is held, so one press gives one event.
void wait_pointer_released();

// The ADI digitizer: open (fatal when it is missing or refuses), poll, close.
void digitizer_open();
void digitizer_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp);
void digitizer_close();

// The serial tablet on COM1 (1) or COM2 (2): open (fatal when it does not answer) and poll.
void tablet_open(int port);
void tablet_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp);

// The file manager's wait: a BIOS key code from the keyboard, or one made from a pointer
// event (pick: V at the file level, Enter at the directory level; second button: Enter at
// the file level; motion down or up: Down or Up).
void wait_key_or_pointer(uint16_t& key, bool at_file_level);

}  // namespace virda

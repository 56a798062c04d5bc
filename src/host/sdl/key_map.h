#pragma once
// Keys of the window to BIOS key codes. Keys are given by USB HID usage id (SDL's
// scancodes are exactly these), so the scan code is the physical key's whatever the
// layout; the character of a plain printable key comes from the window's text input.
#include <cstdint>

namespace virda::host {

// Modifier state, from the window's modifier bits. Only the left Alt counts as Alt: the
// right one is AltGr on many layouts and types characters.
constexpr int KEYMOD_LEFT_SHIFT = 1, KEYMOD_RIGHT_SHIFT = 2, KEYMOD_CTRL = 4, KEYMOD_ALT = 8,
              KEYMOD_NUM_LOCK = 16, KEYMOD_CAPS_LOCK = 32;

enum class KeyAction {
    none,        // no BIOS key (modifiers alone, F11, keys only an extended BIOS reports)
    text,        // the character comes from the text event that follows, with this scan code
    code,        // deliver code; drop the text event this key may still send
    ctrl_break,  // Ctrl-Break
};

struct KeyResult {
    KeyAction action = KeyAction::none;
    uint16_t code = 0;  // code: scan code << 8 | character; text: scan code << 8
};

KeyResult map_key(int usb_usage, int modifiers);

// BIOS shift-state bits (0x01 right shift, 0x02 left shift, 0x04 ctrl, 0x08 alt, 0x20 num
// lock, 0x40 caps lock).
uint8_t bios_shift_state(int modifiers);

}  // namespace virda::host

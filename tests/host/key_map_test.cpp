/*
 * Checks how a key's USB usage id and modifiers become a BIOS key word, and how modifiers become
 * the BIOS shift-state byte. The action in the result says how to use the word: with code it is
 * complete, with text the character is still to come from text input and the low byte is 0, and
 * with ctrl_break or none the word is 0.
 */
#include "host/sdl/key_map.h"

#include <gtest/gtest.h>

using namespace virda::host;

namespace {

// Keys by USB HID usage id, which is what the window's scancodes are.
constexpr int A = 4, M = 16, Q = 20, Z = 29, ONE = 30, ENTER = 40, ESC = 41, TAB = 43, SPACE = 44,
              SLASH = 56, F1 = 58, F10 = 67, F11 = 68, PAUSE = 72, HOME = 74, RIGHT = 79, LEFT = 80,
              UP = 82, KP_MINUS = 86, KP_ENTER = 88, KP_8 = 96, LEFT_SHIFT_KEY = 225;
constexpr int SHIFT = KEYMOD_LEFT_SHIFT, CTRL = KEYMOD_CTRL, ALT = KEYMOD_ALT,
              NUM = KEYMOD_NUM_LOCK;

// The high byte is the scan code and the low byte the character. Ctrl with a letter counts from 1,
// so Ctrl-M is 0x320D, and Alt leaves the low byte 0. With Num Lock keypad 8 awaits its digit, but
// Shift turns it back into the Up key.
TEST(KeyMap, KeysGiveBiosCodesOrAwaitText) {
    const struct {
        int usage, mods;
        KeyAction action;
        uint16_t code;
    } cases[] = {
        {A, 0, KeyAction::text, 0x1E00},
        {A, SHIFT, KeyAction::text, 0x1E00},
        {Q, 0, KeyAction::text, 0x1000},
        {ONE, 0, KeyAction::text, 0x0200},
        {SLASH, SHIFT, KeyAction::text, 0x3500},
        {KP_MINUS, 0, KeyAction::text, 0x4A00},
        {A, CTRL, KeyAction::code, 0x1E01},
        {M, CTRL, KeyAction::code, 0x320D},
        {Z, CTRL, KeyAction::code, 0x2C1A},
        {A, ALT, KeyAction::code, 0x1E00},
        {Z, ALT, KeyAction::code, 0x2C00},
        {ONE, ALT, KeyAction::code, 0x7800},
        {F1, 0, KeyAction::code, 0x3B00},
        {F10, 0, KeyAction::code, 0x4400},
        {F1, SHIFT, KeyAction::code, 0x5400},
        {F1, CTRL, KeyAction::code, 0x5E00},
        {F10, ALT, KeyAction::code, 0x7100},
        {F11, 0, KeyAction::none, 0},
        {ENTER, 0, KeyAction::code, 0x1C0D},
        {KP_ENTER, 0, KeyAction::code, 0x1C0D},
        {ESC, SHIFT, KeyAction::code, 0x011B},
        {TAB, 0, KeyAction::code, 0x0F09},
        {TAB, SHIFT, KeyAction::code, 0x0F00},
        {SPACE, 0, KeyAction::code, 0x3920},
        {UP, 0, KeyAction::code, 0x4800},
        {LEFT, 0, KeyAction::code, 0x4B00},
        {RIGHT, CTRL, KeyAction::code, 0x7400},
        {UP, CTRL, KeyAction::none, 0},
        {HOME, 0, KeyAction::code, 0x4700},
        {KP_8, 0, KeyAction::code, 0x4800},
        {KP_8, NUM, KeyAction::text, 0x4800},
        {KP_8, NUM | SHIFT, KeyAction::code, 0x4800},
        {PAUSE, CTRL, KeyAction::ctrl_break, 0},
        {PAUSE, 0, KeyAction::none, 0},
        {LEFT_SHIFT_KEY, SHIFT, KeyAction::none, 0},
    };
    for (const auto& c : cases) {
        KeyResult r = map_key(c.usage, c.mods);
        EXPECT_EQ(r.action, c.action) << "usage " << c.usage << " mods " << c.mods;
        EXPECT_EQ(r.code, c.code) << "usage " << c.usage << " mods " << c.mods;
    }
}

TEST(KeyMap, ShiftStateBits) {
    EXPECT_EQ(bios_shift_state(KEYMOD_RIGHT_SHIFT), 0x01);
    // Left Shift is 0x02, Ctrl 0x04 and Alt 0x08, together 0x0E; Num Lock 0x20 and Caps Lock 0x40
    // make the 0x60 below.
    EXPECT_EQ(bios_shift_state(KEYMOD_LEFT_SHIFT | CTRL | ALT), 0x0E);
    EXPECT_EQ(bios_shift_state(NUM | KEYMOD_CAPS_LOCK), 0x60);
}

}  // namespace

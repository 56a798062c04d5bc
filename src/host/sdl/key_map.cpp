/*
 * Translates a key press, given as a usage id and modifier bits, into what the BIOS keyboard would
 * report. map_key tries the groups of keys in turn and answers with a finished code, a scan code
 * still waiting for its character from the text event, Ctrl-Break or nothing. For letters, digits
 * and function keys Alt outranks Ctrl. No state is kept between calls, so the caller has to
 * remember a scan code until its text arrives.
 */
#include "host/sdl/key_map.h"

#include "platform/key_codes.h"

namespace virda::host {

namespace {

// USB HID usage ids used below.
enum Usage {
    U_A = 4,
    U_Z = 29,
    U_1 = 30,
    U_0 = 39,
    U_ENTER = 40,
    U_ESC = 41,
    U_BKSP = 42,
    U_TAB = 43,
    U_SPACE = 44,
    U_MINUS = 45,
    U_SLASH = 56,
    U_F1 = 58,
    U_F10 = 67,
    U_SCROLL_LOCK = 71,
    U_PAUSE = 72,
    U_INSERT = 73,
    U_HOME = 74,
    U_PGUP = 75,
    U_DELETE = 76,
    U_END = 77,
    U_PGDN = 78,
    U_RIGHT = 79,
    U_LEFT = 80,
    U_DOWN = 81,
    U_UP = 82,
    U_KP_DIVIDE = 84,
    U_KP_MULTIPLY = 85,
    U_KP_MINUS = 86,
    U_KP_PLUS = 87,
    U_KP_ENTER = 88,
    U_KP_1 = 89,
    U_KP_0 = 98,
    U_KP_PERIOD = 99,
    U_NONUS_BACKSLASH = 100,
    U_CANCEL = 155,
};

using bios::LETTER_SCAN;
// Usages 45 (minus) .. 56 (slash): - = [ ] \ (non-US #) ; ' ` , . /
constexpr uint8_t PUNCTUATION_SCAN[] = {0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B,
                                        0x27, 0x28, 0x29, 0x33, 0x34, 0x35};
// Keypad 1..9, 0, period: the scan code, and the navigation key it is without Num Lock.
constexpr uint8_t KEYPAD_SCAN[] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D,
                                   0x47, 0x48, 0x49, 0x52, 0x53};

struct Navigation {
    int usage;
    uint8_t scan;
    uint16_t ctrl;  // the code with Ctrl, 0 when the BIOS has none
};
constexpr Navigation NAVIGATION[] = {
    {U_INSERT, 0x52, 0},   {U_HOME, 0x47, 0x7700}, {U_PGUP, 0x49, 0x8400},  {U_DELETE, 0x53, 0},
    {U_END, 0x4F, 0x7500}, {U_PGDN, 0x51, 0x7600}, {U_RIGHT, 0x4D, 0x7400}, {U_LEFT, 0x4B, 0x7300},
    {U_DOWN, 0x50, 0},     {U_UP, 0x48, 0},
};

// A code of 0 means that the BIOS has no such key, so a zero in the ctrl column of NAVIGATION
// turns into no action here.
KeyResult code(uint16_t c) {
    return {c ? KeyAction::code : KeyAction::none, c};
}
KeyResult text(uint8_t scan) {
    return {KeyAction::text, uint16_t(scan << 8)};
}

// The search goes by scan code so that the keypad can share the table: keypad 7 and Home are both
// 0x47 and give 0x4700, or 0x7700 with Ctrl.
KeyResult navigation(uint8_t scan, bool ctrl) {
    for (const Navigation& n : NAVIGATION)
        if (n.scan == scan) return code(ctrl ? n.ctrl : uint16_t(scan << 8));
    return {};
}

}  // namespace

KeyResult map_key(int usage, int modifiers) {
    bool shift = modifiers & (KEYMOD_LEFT_SHIFT | KEYMOD_RIGHT_SHIFT);
    bool ctrl = modifiers & KEYMOD_CTRL, alt = modifiers & KEYMOD_ALT;

    if ((usage == U_PAUSE || usage == U_SCROLL_LOCK) && ctrl) return {KeyAction::ctrl_break, 0};
    if (usage == U_CANCEL) return {KeyAction::ctrl_break, 0};

    if (usage >= U_A && usage <= U_Z) {
        uint8_t scan = LETTER_SCAN[usage - U_A];
        if (alt) return code(uint16_t(scan << 8));
        // The usages of the letters run in alphabetical order, so Ctrl-C, usage 6, gets control
        // character 3.
        if (ctrl) return code(uint16_t(scan << 8 | (usage - U_A + 1)));
        return text(scan);
    }
    if (usage >= U_1 && usage <= U_0) {
        // The usage of 0 follows that of 9, as on the keyboard's top row, so 0 gets scan code 0x0B
        // and Alt-0 gets 0x8100.
        uint8_t scan = uint8_t(0x02 + usage - U_1);
        if (alt) return code(uint16_t((0x78 + usage - U_1) << 8));       // Alt-1 .. Alt-0
        if (ctrl) return usage == U_1 + 5 ? code(0x071E) : KeyResult{};  // Ctrl-6 gives RS
        return text(scan);
    }
    if (usage >= U_MINUS && usage <= U_SLASH) {
        uint8_t scan = PUNCTUATION_SCAN[usage - U_MINUS];
        if (alt || ctrl) return {};
        return text(scan);
    }
    if (usage == U_NONUS_BACKSLASH) return alt || ctrl ? KeyResult{} : text(0x56);
    if (usage >= U_F1 && usage <= U_F10) {
        // Each modifier has its own run of ten codes. For F10 n is 9, which gives 0x7100 with Alt,
        // 0x6700 with Ctrl and 0x5D00 with Shift.
        int n = usage - U_F1;
        if (alt) return code(uint16_t((0x68 + n) << 8));
        if (ctrl) return code(uint16_t((0x5E + n) << 8));
        if (shift) return code(uint16_t((0x54 + n) << 8));
        return code(uint16_t(bios::KEY_F1 + (n << 8)));
    }
    switch (usage) {
        case U_ESC:
            return alt ? KeyResult{} : code(bios::KEY_ESC);
        case U_ENTER:
        case U_KP_ENTER:
            // Ctrl keeps the scan code of Enter but changes the character to a line feed, 0x0A.
            return alt ? KeyResult{} : code(ctrl ? 0x1C0A : bios::KEY_ENTER);
        case U_BKSP:
            return alt ? KeyResult{} : code(ctrl ? 0x0E7F : bios::KEY_BKSP);
        case U_TAB:
            return alt || ctrl ? KeyResult{} : code(shift ? 0x0F00 : bios::KEY_TAB);
        case U_SPACE:
            return alt ? KeyResult{} : code(bios::KEY_SPACE);
        case U_KP_DIVIDE:
            return alt || ctrl ? KeyResult{} : text(0x35);
        case U_KP_MULTIPLY:
            return alt || ctrl ? KeyResult{} : text(0x37);
        case U_KP_MINUS:
            return alt || ctrl ? KeyResult{} : text(0x4A);
        case U_KP_PLUS:
            return alt || ctrl ? KeyResult{} : text(0x4E);
        default:
            break;
    }
    if (usage >= U_KP_1 && usage <= U_KP_PERIOD) {
        uint8_t scan = KEYPAD_SCAN[usage - U_KP_1];
        bool digits = bool(modifiers & KEYMOD_NUM_LOCK) != shift;  // Shift inverts Num Lock
        if (alt) return {};
        // Ctrl wins over Num Lock: Ctrl with keypad 7 gives 0x7700 even when the key would type a
        // digit.
        if (digits && !ctrl) return text(scan);
        // 0x4C is the 5 in the middle of the keypad, which has no navigation key to stand for.
        return scan == 0x4C ? KeyResult{} : navigation(scan, ctrl);
    }
    for (const Navigation& n : NAVIGATION)
        if (n.usage == usage) return alt ? KeyResult{} : navigation(n.scan, ctrl);
    return {};
}

// The bits cannot be copied across, because the two layouts differ and the shift keys are even
// swapped: left Shift with Caps Lock comes in as 33 and leaves as 0x42.
uint8_t bios_shift_state(int modifiers) {
    uint8_t s = 0;
    if (modifiers & KEYMOD_RIGHT_SHIFT) s |= 0x01;
    if (modifiers & KEYMOD_LEFT_SHIFT) s |= 0x02;
    if (modifiers & KEYMOD_CTRL) s |= 0x04;
    if (modifiers & KEYMOD_ALT) s |= 0x08;
    if (modifiers & KEYMOD_NUM_LOCK) s |= 0x20;
    if (modifiers & KEYMOD_CAPS_LOCK) s |= 0x40;
    return s;
}

}  // namespace virda::host

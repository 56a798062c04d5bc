#pragma once
// BIOS key codes as the keyboard buffer holds them: the scan code in the high byte, the
// character in the low byte (0 for keys that have none). The one place a key code is named.
#include <cstdint>

namespace virda::bios {

// Inline so that a test can take every name at once with `using namespace bios::key_codes`.
inline namespace key_codes {

constexpr uint16_t KEY_ESC = 0x011B, KEY_ENTER = 0x1C0D, KEY_TAB = 0x0F09, KEY_BKSP = 0x0E08,
                   KEY_SPACE = 0x3920;
constexpr uint16_t KEY_CTRL_C = 0x2E03, KEY_CTRL_D = 0x2004, KEY_CTRL_N = 0x310E,
                   KEY_CTRL_P = 0x1910, KEY_CTRL_V = 0x2F16;
// The view command a pick gives in the file list.
constexpr uint16_t KEY_SMALL_V = 0x2F76;
constexpr uint16_t KEY_INS = 0x5200, KEY_DEL = 0x5300, KEY_HOME = 0x4700, KEY_END = 0x4F00,
                   KEY_PGUP = 0x4900, KEY_PGDN = 0x5100, KEY_UP = 0x4800, KEY_DOWN = 0x5000,
                   KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F3 = 0x3D00, KEY_F4 = 0x3E00,
                   KEY_F5 = 0x3F00, KEY_F6 = 0x4000, KEY_F7 = 0x4100, KEY_F8 = 0x4200,
                   KEY_F9 = 0x4300, KEY_F10 = 0x4400;

// The characters (low bytes) that input loops test on their own.
constexpr uint8_t CHAR_BELL = 0x07, CHAR_BACKSPACE = 0x08, CHAR_LINE_FEED = 0x0A, CHAR_ENTER = 0x0D,
                  CHAR_ESC = 0x1B;
// The low byte of a key without a character: 0, or 0xE0 for the grey keys of an extended
// keyboard.
constexpr uint8_t CHAR_NONE = 0x00, CHAR_EXTENDED = 0xE0;

// Set-1 scan codes of the letters A..Z.
constexpr uint8_t LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The key code of a letter, capital or small, with its scan code.
constexpr uint16_t letter_key(char letter) {
    const int index = (letter >= 'a' ? letter - 'a' : letter - 'A');
    return static_cast<uint16_t>(LETTER_SCAN[index] << 8 | static_cast<uint8_t>(letter));
}

constexpr uint8_t scan_code(uint16_t key) {
    return static_cast<uint8_t>(key >> 8);
}
constexpr uint8_t char_code(uint16_t key) {
    return static_cast<uint8_t>(key & 0xFF);
}

}  // namespace key_codes
}  // namespace virda::bios

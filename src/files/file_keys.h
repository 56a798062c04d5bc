#pragma once
// BIOS key codes (scan code in the high byte, character in the low byte) of the file
// manager's command loops (the names of the platform's key-code header).
#include <cstdint>

namespace virda {

inline constexpr uint16_t KEY_ENTER = 0x1C0D;
inline constexpr uint16_t KEY_ESC = 0x011B;
inline constexpr uint16_t KEY_SPACE = 0x3920;
inline constexpr uint16_t KEY_UP = 0x4800;
inline constexpr uint16_t KEY_DOWN = 0x5000;
inline constexpr uint16_t KEY_LEFT = 0x4B00;
inline constexpr uint16_t KEY_RIGHT = 0x4D00;
inline constexpr uint16_t KEY_PGUP = 0x4900;
inline constexpr uint16_t KEY_PGDN = 0x5100;
inline constexpr uint16_t KEY_F7 = 0x4100;
inline constexpr uint16_t KEY_F8 = 0x4200;
inline constexpr uint16_t KEY_CTRL_C = 0x2E03;
inline constexpr uint16_t KEY_CTRL_D = 0x2004;
inline constexpr uint16_t KEY_CTRL_N = 0x310E;
inline constexpr uint16_t KEY_CTRL_P = 0x1910;
inline constexpr uint16_t KEY_CTRL_V = 0x2F16;

// The command a key stands for: a key with a printable character is that character upper
// case (commands take either case), any other key its whole code.
inline int command_of(uint16_t key) {
    const int ch = key & 0xFF;
    if (ch < 0x20 || ch > 0x7E) return key;
    return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
}

}  // namespace virda

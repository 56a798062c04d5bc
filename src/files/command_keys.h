#pragma once
// The command a key stands for in the file manager's command loops.
#include <cstdint>

namespace virda {

// A key with a printable character is that character upper case (commands take either
// case), any other key its whole code.
inline int command_of(uint16_t key) {
    const int ch = key & 0xFF;
    if (ch < 0x20 || ch > 0x7E) return key;
    return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
}

}  // namespace virda

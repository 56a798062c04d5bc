#pragma once
// Writing cells of the text screen at fixed places without moving through the console's
// wrapping and scrolling: the frames and lines of the command screen end in column 80 and
// row 25, where written text would scroll the screen.
#include <cstdint>

namespace virda {

// count copies of ch from (column, row) of the whole screen (1-based) to the right.
void put_cells(int column, int row, uint8_t ch, uint8_t attribute, int count = 1);
// text from (column, row) of the whole screen, cut at column 80.
void put_text(int column, int row, const char* text, uint8_t attribute);

}  // namespace virda

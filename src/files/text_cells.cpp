/*
 * Writes characters straight into screen cells through the BIOS; put_text goes through put_cells,
 * one cell per character.
 */
#include "files/text_cells.h"

#include "platform/bios.h"

namespace virda {

void put_cells(int column, int row, uint8_t ch, uint8_t attribute, int count) {
    if (count <= 0) return;
    int saved_row = 0, saved_column = 0;
    bios::get_cursor_position(&saved_row, &saved_column);
    bios::set_cursor_position(row - 1, column - 1);
    bios::write_char_attribute(ch, attribute, count);
    // The cursor goes back to where the caller had it.
    bios::set_cursor_position(saved_row, saved_column);
}

void put_text(int column, int row, const char* text, uint8_t attribute) {
    for (; *text && column <= bios::TEXT_COLUMNS; ++text, ++column)
        put_cells(column, row, static_cast<uint8_t>(*text), attribute);
}

}  // namespace virda

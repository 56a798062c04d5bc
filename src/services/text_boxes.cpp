#include "services/text_boxes.h"

#include <cstdint>
#include <cstring>

#include "platform/bios.h"
#include "platform/console.h"
#include "services/messages.h"

namespace virda {

namespace {

constexpr int BOX_TOP = 7;
constexpr int BOX_ATTRIBUTE = 0x34;
constexpr int MAX_BOX_WIDTH = 72;
// Enough for the widest box: 73 x 5 cells of two bytes. Narrower boxes may be taller (the
// file specification box is 32 x 8) as long as their cells fit.
constexpr int BOX_SAVE_SIZE = 730;

struct BoxState {
    uint8_t saved[BOX_SAVE_SIZE];
    bool open = false;
    int left = 0, right = 0, bottom = 0;
};
BoxState box;

int box_left(int width) {
    return (bios::TEXT_COLUMNS - width) / 2;
}

void draw_row(int row, uint8_t left, uint8_t fill, uint8_t right, int width) {
    con::gotoxy(1, row);
    con::putch(left);
    for (int i = 0; i < width - 1; ++i) con::putch(fill);
    // The right edge is the window's last column: write it without moving past it.
    bios::write_char_attribute(right, static_cast<uint8_t>(con::current_attribute()), 1);
}

// Writes text at a box position, cut where the window ends instead of wrapping.
void put_line(int column, int row, const char* text, int window_width) {
    if (column < 1) column = 1;
    con::gotoxy(column, row);
    for (int x = column; *text && x <= window_width; ++x, ++text) {
        if (x == window_width) {
            bios::write_char_attribute(static_cast<uint8_t>(*text),
                                       static_cast<uint8_t>(con::current_attribute()), 1);
        } else {
            con::putch(static_cast<uint8_t>(*text));
        }
    }
}

}  // namespace

void open_box(int column1, const char* line1, int column2, const char* line2, int height,
              int width) {
    if (width > MAX_BOX_WIDTH) width = MAX_BOX_WIDTH;
    if (width < 2) width = 2;
    // The saved cells, rows BOX_TOP to BOX_TOP + height, stay on the screen and in the buffer.
    int max_height = BOX_SAVE_SIZE / (2 * (width + 1)) - 1;
    if (max_height > bios::TEXT_ROWS - BOX_TOP) max_height = bios::TEXT_ROWS - BOX_TOP;
    if (height > max_height) height = max_height;
    if (height < 3) height = 3;
    box.left = box_left(width);
    box.right = box.left + width;
    box.bottom = BOX_TOP + height;
    con::gettext(box.left, BOX_TOP, box.right, box.bottom, box.saved);
    box.open = true;

    con::window(box.left, BOX_TOP, box.right, box.bottom);
    con::textattr(BOX_ATTRIBUTE);
    draw_row(1, 0xC9, 0xCD, 0xBB, width);
    for (int row = 2; row < height; ++row) draw_row(row, 0xBA, ' ', 0xBA, width);
    draw_row(height, 0xC8, 0xCD, 0xBC, width);

    con::window(box.left, BOX_TOP, box.right - 2, box.bottom);
    const int inside = width - 1;
    con::textcolor(14);
    put_line(column1, 2, line1, inside);
    con::textcolor(15);
    put_line(column2, 3, line2, inside);
    int cursor = column1 + static_cast<int>(std::strlen(line1));
    con::gotoxy(cursor > inside ? inside : cursor, 2);
    set_text_cursor(1);
}

void close_box(int width, int height) {
    set_text_cursor(0);
    if (box.open) {
        con::puttext(box.left, BOX_TOP, box.right, box.bottom, box.saved);
        box.open = false;
    }
    (void)width;
    (void)height;
    con::textattr(0x0F);
}

void reset_text_boxes() {
    box = BoxState{};
}

}  // namespace virda

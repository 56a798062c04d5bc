/*
 * Prints and edits text inside a rectangular window of the BIOS screen. Only the window and the
 * attribute are stored here; the cursor is fetched from the BIOS at the start of an output call,
 * advanced in local variables, and stored again at the end. That final move_to also matters for
 * display, since characters are written straight into the cells and the cursor call is what
 * notifies the host. Coordinates are 1-based here and reduced by one for the BIOS.
 */
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/bios.h"
#include "platform/little_endian.h"

namespace virda::con {
namespace {

struct ConsoleState {
    // Current window, screen coordinates, 1-based, inclusive.
    int left = 1, top = 1, right = bios::TEXT_COLUMNS, bottom = bios::TEXT_ROWS;
    int attribute = 0x07;
};

ConsoleState state;

uint8_t attr() {
    return static_cast<uint8_t>(state.attribute);
}

// Also rejects reversed edges, so an accepted rectangle holds at least one cell.
bool in_screen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= bios::TEXT_COLUMNS && bottom <= bios::TEXT_ROWS &&
           left <= right && top <= bottom;
}

// The cursor is the BIOS cursor, so standard output and the console share one position.
// Returns it in screen coordinates (1-based), pulled inside the window.
void cursor(int& x, int& y) {
    // Only the copies are pulled inside; the BIOS cursor itself stays where it is until move_to.
    int row = 0, column = 0;
    bios::get_cursor_position(&row, &column);
    x = column + 1;
    y = row + 1;
    if (x < state.left) x = state.left;
    if (x > state.right) x = state.right;
    if (y < state.top) y = state.top;
    if (y > state.bottom) y = state.bottom;
}

void move_to(int x, int y) {
    bios::set_cursor_position(y - 1, x - 1);
}

void scroll_window_up() {
    bios::scroll_up(1, attr(), state.top - 1, state.left - 1, state.bottom - 1, state.right - 1);
}

// Cursor one line down, scrolling the window at its bottom.
void next_line(int& y) {
    // On the bottom row y is left alone: the text moves up under it and the freed row takes the
    // current attribute.
    if (y < state.bottom)
        ++y;
    else
        scroll_window_up();
}

// Expects x and y inside the window and leaves them inside, which is why the cell write needs no
// bounds check. The caller must store the final position with move_to.
void put_one(int ch, int& x, int& y) {
    switch (ch) {
        case '\a':
            bios::teletype(0x07);
            return;
        case '\b':
            if (x > state.left) --x;
            return;
        case '\r':
            x = state.left;
            return;
        case '\n':
            // A line feed only: the column stays, as this library has always done.
            next_line(y);
            return;
        default:
            bios::text_screen().cells[y - 1][x - 1] =
                static_cast<uint16_t>(static_cast<uint8_t>(ch) | state.attribute << 8);
            // Wraps right after the last column, so filling the window's bottom right cell scrolls
            // it immediately.
            if (++x > state.right) {
                x = state.left;
                next_line(y);
            }
    }
}

}  // namespace

void window(int left, int top, int right, int bottom) {
    // A refused window leaves the previous one and the cursor in place. An accepted one homes the
    // cursor but changes no cells.
    if (!in_screen(left, top, right, bottom)) return;
    state.left = left;
    state.top = top;
    state.right = right;
    state.bottom = bottom;
    move_to(left, top);
}

void gotoxy(int x, int y) {
    // With the window's left edge at 11, x = 5 means screen column 15. Positions outside the
    // window are ignored, not clamped.
    int sx = state.left + x - 1, sy = state.top + y - 1;
    if (x < 1 || y < 1 || sx > state.right || sy > state.bottom) return;
    move_to(sx, sy);
}

int wherex() {
    int x = 0, y = 0;
    cursor(x, y);
    return x - state.left + 1;
}

int wherey() {
    int x = 0, y = 0;
    cursor(x, y);
    return y - state.top + 1;
}

void textcolor(int colour) {
    // The blink bit is taken from colour along with the low nibble, so a plain colour turns
    // blinking off: 0x9F with colour 4 becomes 0x14.
    state.attribute = (state.attribute & 0x70) | (colour & 0x8F);
}

void textbackground(int colour) {
    // Blink and foreground are kept: 0x07 with colour 1 becomes 0x17.
    state.attribute = (state.attribute & 0x8F) | ((colour & 0x07) << 4);
}

void textattr(int attribute) {
    // Masking to a byte keeps the attribute within the high half of a cell when it is shifted left
    // by 8.
    state.attribute = attribute & 0xFF;
}

int current_attribute() {
    return state.attribute;
}

int putch(int ch) {
    int x = 0, y = 0;
    cursor(x, y);
    put_one(ch, x, y);
    move_to(x, y);
    return ch & 0xFF;
}

int cputs(const char* text) {
    // Null and empty text both return 0; otherwise the result is the last byte written.
    if (!text) return 0;
    int x = 0, y = 0, last = 0;
    cursor(x, y);
    for (const char* p = text; *p; ++p) {
        // The unsigned cast keeps bytes above 0x7F positive, so 0xC9 is returned as 201.
        last = static_cast<unsigned char>(*p);
        put_one(last, x, y);
    }
    move_to(x, y);
    return last;
}

int cprintf(const char* fmt, ...) {
    char small[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) return 0;
    // n excludes the terminating NUL, so 255 characters still fit the stack buffer and 256 go to
    // the heap.
    if (static_cast<size_t>(n) < sizeof small) {
        cputs(small);
        return n;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    // The first formatting pass used up ap, so the arguments must be started again for the second.
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    cputs(big.data());
    return n;
}

void clrscr() {
    // A line count of 0 makes the BIOS scroll blank the whole window.
    bios::scroll_up(0, attr(), state.top - 1, state.left - 1, state.bottom - 1, state.right - 1);
    move_to(state.left, state.top);
}

void clreol() {
    int x = 0, y = 0;
    cursor(x, y);
    for (int col = x; col <= state.right; ++col)
        bios::text_screen().cells[y - 1][col - 1] =
            static_cast<uint16_t>(' ' | state.attribute << 8);
    // Needed even though the cursor has not advanced: it tells the host about the cells blanked
    // above.
    move_to(x, y);
}

void insline() {
    int x = 0, y = 0;
    cursor(x, y);
    // Scrolls only from the cursor row down, so the window's last row is lost. On that last row
    // itself, the row is simply blanked.
    bios::scroll_down(1, attr(), y - 1, state.left - 1, state.bottom - 1, state.right - 1);
}

void delline() {
    int x = 0, y = 0;
    cursor(x, y);
    // The rows below move up over the cursor row, and a blank one enters at the window's bottom.
    bios::scroll_up(1, attr(), y - 1, state.left - 1, state.bottom - 1, state.right - 1);
}

int gettext(int left, int top, int right, int bottom, void* buffer) {
    // The rectangle is in screen coordinates whatever the current window. The buffer's size cannot
    // be checked here: a full screen needs 4000 bytes.
    if (!buffer || !in_screen(left, top, right, bottom)) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    const bios::TextScreen& s = bios::text_screen();
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            put_le_u16(out, s.cells[r - 1][c - 1]);
            out += 2;
        }
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void* buffer) {
    if (!buffer || !in_screen(left, top, right, bottom)) return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    bios::TextScreen& s = bios::text_screen();
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c, in += 2) s.cells[r - 1][c - 1] = le_u16(in);
    // Cells written directly: the cursor call tells the host the screen changed.
    int row = 0, column = 0;
    // Reading the position and setting it again leaves the cursor where it was.
    bios::get_cursor_position(&row, &column);
    bios::set_cursor_position(row, column);
    return 1;
}

void set_cursor_type(int type) {
    switch (type) {
        case 0:
            bios::set_cursor_shape(bios::CURSOR_HIDDEN);
            break;
        case 2:
            bios::set_cursor_shape(0x0007);
            break;
        // Type 1 and unknown values both get the normal underline.
        default:
            bios::set_cursor_shape(bios::DEFAULT_CURSOR_SHAPE);
            break;
    }
}

void reset() {
    // Leaves the screen cells and cursor alone, since those belong to the BIOS state.
    state = ConsoleState{};
}

}  // namespace virda::con

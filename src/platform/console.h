#pragma once
// The console text-window library over the BIOS text screen: a current window, a cursor
// relative to it (1-based), a current attribute, formatted output, clearing, and saving and
// restoring screen rectangles. Output scrolls inside the window.
#include <cstdint>

namespace virda::con {

// Window in screen coordinates, 1-based, inclusive; refused (no change) when out of range.
void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);  // relative to the window, 1-based
int wherex();
int wherey();

void textcolor(int colour);       // low nibble of the attribute (and the blink bit)
void textbackground(int colour);  // bits 4-6
void textattr(int attribute);
int current_attribute();

// Writes at the cursor in the current attribute: CR, LF, BS and BEL act; text wraps at the
// window's right edge and scrolls the window at its bottom. LF only moves down (the column
// stays): "\r\n" starts a new line. The cursor is the BIOS cursor, shared with std_printf.
int putch(int ch);
int cputs(const char* text);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void clrscr();   // the window, in the current attribute; cursor to 1,1
void clreol();   // from the cursor to the window's right edge
void insline();  // blank line at the cursor row, lines below move down in the window
void delline();

// Cells of a screen rectangle (1-based, inclusive) as character/attribute byte pairs, row
// by row: 2 x width x height bytes.
int gettext(int left, int top, int right, int bottom, void* buffer);
int puttext(int left, int top, int right, int bottom, const void* buffer);

// 0 hidden, 1 normal underline, 2 solid block.
void set_cursor_type(int type);

void reset();  // tests: whole-screen window, attribute 7

}  // namespace virda::con

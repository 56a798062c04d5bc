/*
 * Shows short messages and questions, takes a single key in answer, and ends the program when it
 * cannot go on. message_pair chooses between the text box and the graphics hook from two fields of
 * shell, and both fatal endings pass through restore_text_screen so that their text appears on the
 * text screen. message_pair and ask_yes wait for a key, while key_check only polls and reports
 * Ctrl-C through shell.break_requested.
 */
#include "services/messages.h"

#include <cmath>
#include <cstring>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/program.h"
#include "services/shell_state.h"
#include "services/text_boxes.h"

namespace virda {

namespace {

constexpr int MESSAGE_BOX_WIDTH = 32, MESSAGE_BOX_HEIGHT = 4;

// 'y' (0x79) becomes 'Y' (0x59). A code whose low byte is zero comes back whole, so two such keys
// stay distinct.
int upper_key(uint16_t code) {
    int ch = code & 0xFF;
    if (ch == 0) return code;
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    return ch;
}

// Column at which a line is centred in the message box, counted from its left frame.
int centred_column(const char* line) {
    // Ten characters give (33 - 10) / 2 = 11. From 30 characters on the quotient drops below 2,
    // and the clamp keeps column 1 for the frame.
    int column = (MESSAGE_BOX_WIDTH + 1 - static_cast<int>(std::strlen(line))) / 2;
    return column < 2 ? 2 : column;
}

}  // namespace

void set_graphics_message_box(GraphicsMessageBox box) {
    shell.graphics_box = box;
}

int message_pair(const char* line1, const char* line2) {
    platform::trace("message: %s / %s", line1, line2);
    flush_keyboard();
    if (shell.graphics_active && shell.graphics_box) return shell.graphics_box(line1, line2);
    open_box(centred_column(line1), line1, centred_column(line2), line2, MESSAGE_BOX_HEIGHT,
             MESSAGE_BOX_WIDTH);
    int key = upper_key(bios::read_key());
    close_box(MESSAGE_BOX_WIDTH, MESSAGE_BOX_HEIGHT);
    return key;
}

int ask_yes(int echo) {
    flush_keyboard();
    int key = upper_key(bios::read_key());
    int yes = key == 'Y';
    if (echo) con::cprintf("%s", yes ? "YES" : "NO");
    return yes;
}

int key_check() {
    uint16_t code = 0;
    if (!bios::key_waiting(&code)) return 1;
    // Takes one key per call, Ctrl-C included, so a Ctrl-C behind other keys is noticed on a later
    // call.
    bios::read_key();
    if (code == bios::KEY_CTRL_C) {
        shell.break_requested = 1;
        return 0;
    }
    return 1;
}

void flush_keyboard() {
    bios::flush_keyboard();
}

void beep() {
    bios::speaker(150, 40);
}

void program_file_path(char* dest, const char* name) {
    // No separator is added between the parts, since program_dir is empty or already ends in a
    // backslash.
    std::strcpy(dest, shell.program_dir);
    std::strcat(dest, name);
}

dos::Stream* open_shared(const char* path, const char* mode) {
    // The first test keeps an empty mode from being read past its terminator; such a mode then
    // opens for writing.
    const bool binary = mode[0] != '\0' && mode[1] == 'b';
    const char* how;
    if (mode[0] == 'r') {
        how = binary ? "rb" : "r";
    } else if (mode[0] == 'a') {
        how = binary ? "ab" : "a";
    } else {
        how = binary ? "wb" : "w";
    }
    return dos::fopen(path, how, dos::SHARE_DENY_ALL);
}

void fatal_out_of_memory() {
    restore_text_screen();
    platform::std_printf("\nFatal Error: Out of Memory");
    platform::exit_program(1);
}

void fatal_error(const char* text) {
    restore_text_screen();
    platform::std_printf("\nAbnormal program termination.\n%s\npress a key.", text);
    bios::read_key();
    platform::exit_program(1);
}

void restore_text_screen() {
    if (shell.leave_graphics) shell.leave_graphics();
    con::window(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS);
    con::textcolor(7);
    con::textattr(7);
    set_text_cursor(1);
    con::clrscr();
    if (shell.release_pointer) shell.release_pointer();
}

void set_text_cursor(int on) {
    bios::set_cursor_shape(on ? shell.saved_cursor_shape : bios::CURSOR_HIDDEN);
}

double acos_absorbed(double x) {
    // A rounding error just outside -1..1 gives the end of the range (0 or pi).
    if (x > 1.0) x = 1.0;
    if (x < -1.0) x = -1.0;
    return std::acos(x);
}

}  // namespace virda

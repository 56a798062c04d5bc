/*
 * Reads a line key by key, redrawing it after each one, then checks it as a file name or tries it
 * as a directory. Output goes to the installed prompt hook or, in text mode or without a hook, to
 * the text screen. A refused line stays on show until a key is pressed and then counts as 0
 * characters, the same as a cancelled one.
 */
#include "services/line_editor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/key_codes.h"
#include "services/messages.h"
#include "services/shell_state.h"

namespace virda {

namespace {

// The characters the editor tests (the names of the platform's key-code header).
using namespace bios::key_codes;

PromptLine prompt_line = nullptr;

void show(const char* text, int row, int column, bool text_mode) {
    if (!text_mode && prompt_line) {
        prompt_line(text);
        return;
    }
    con::gotoxy(column, row);
    con::clreol();
    con::cputs(text);
}

// A refusal: shown where the line was, then one key.
int refuse(const char* text_form, const char* prompt_form, int row, int column, bool text_mode) {
    // The same test as in show, so the wording matches the place where it appears.
    show(text_mode || !prompt_line ? text_form : prompt_form, row, column, text_mode);
    // Keys typed ahead are dropped, or one of them would dismiss the message before it is read.
    flush_keyboard();
    bios::read_key();
    return 0;
}

}  // namespace

void set_prompt_line(PromptLine line) {
    prompt_line = line;
}

int is_plain_name(const char* text) {
    const size_t n = std::strlen(text);
    const char* dot = std::strchr(text, '.');
    // For ABC.TXT n is 7 and base is 3, which leaves 7 - 3 - 1 = 3 for the extension. An empty
    // text or a leading dot gives a base of 0 and is refused.
    const size_t base = dot ? static_cast<size_t>(dot - text) : n;
    if (base == 0 || base > 8) return 0;
    if (dot) {
        const size_t ext = n - base - 1;
        if (ext == 0 || ext > 3 || std::strchr(dot + 1, '.')) return 0;
    }
    for (const char* p = text; *p; ++p)
        if (std::strchr(":\\/*?\"<>|+=;, []", *p) || static_cast<unsigned char>(*p) < 0x20)
            return 0;
    return 1;
}

int input_line(char* buffer, int max_length, int row, int column, bool path_mode, bool text_mode) {
    if (max_length < 0) max_length = 0;
    // The buffer must hold max_length + 1 bytes, and whatever it held before is lost.
    std::memset(buffer, 0, static_cast<size_t>(max_length) + 1);
    if (text_mode) con::gotoxy(column, row);
    int length = 0;
    if (path_mode && max_length >= 3) {
        // Drives count from 1, so drive 3 gives C. The prefix is ordinary text that Backspace can
        // remove.
        buffer[0] = static_cast<char>('A' + shell.current_drive - 1);
        buffer[1] = ':';
        buffer[2] = '\\';
        length = 3;
    }
    for (;;) {
        buffer[length] = '\0';
        show(buffer, row, column, text_mode);
        const uint16_t key = bios::read_key();
        // Keys without a character have a low byte of 0 and end in the beep below.
        const int ch = std::toupper(key & 0xFF);
        if (ch == CHAR_BACKSPACE) {
            if (length > 0) --length;
        } else if (ch == CHAR_ENTER) {
            break;
        } else if (ch == CHAR_ESC) {
            // Cancelling empties the line, so it leaves through the same return as an empty one.
            length = 0;
            break;
        } else if (ch != 0 && length < max_length) {
            buffer[length++] = static_cast<char>(ch);
        } else {
            beep();
        }
    }
    buffer[length] = '\0';
    if (length == 0) return 0;
    if (!path_mode) {
        if (!is_plain_name(buffer))
            return refuse("Invalid Name!", "Invalid Name!  Press a key", row, column, text_mode);
        return length;
    }
    if (length < 2 || buffer[1] != ':')
        return refuse("Pathname must have a drive designator <Drive:>",
                      "Pathname must have a drive designator <Drive:>", row, column, text_mode);
    // The length test spares the backslash of a root such as C:\, which is part of the path.
    if (length > 3 && buffer[length - 1] == '\\') buffer[--length] = '\0';
    if (length == 2 && max_length >= 3) {
        buffer[length++] = '\\';
        buffer[length] = '\0';
    }
    // The directory of the drive named is remembered and put back: the check only tries.
    const int drive = buffer[0] - 'A' + 1;
    char saved[72] = "";
    const bool had = dos::getcurdir(drive, saved) == 0;
    const int failed = dos::chdir(buffer);
    if (had) {
        char back[80];
        // The saved directory comes without drive or leading backslash, so both are put in front
        // of it.
        std::snprintf(back, sizeof back, "%c:\\%s", buffer[0], saved);
        dos::chdir(back);
    }
    if (failed)
        return refuse("Invalid Pathname!", "Invalid Pathname!  Press a key", row, column,
                      text_mode);
    return length;
}

}  // namespace virda

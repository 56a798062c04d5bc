#pragma once
// The small operations through which the whole program talks to the user when something
// goes wrong or needs confirming, the fatal endings, and the program's one way of opening
// files. Every layer may include this header (it depends on the platform layer only; the
// graphics box, leaving graphics and the pointer are hooks in services/shell_state.h).
#include <cstdint>

#include "platform/dos.h"
#include "services/shell_state.h"

namespace virda {

// Two lines in a box, then one key: the framed text box while the graphics screen is down,
// the viewer's graphics box (see set_graphics_message_box) while it is up. Type-ahead is
// discarded first, so only a key pressed after the box appears answers it. Returns the key
// pressed: its character upper-cased, or the whole BIOS code for a key without character.
int message_pair(const char* line1, const char* line2);

// The viewer installs its graphics message box here (shell.graphics_box).
void set_graphics_message_box(GraphicsMessageBox box);

// One key (type-ahead discarded first): 1 for "Y" or "y", else 0; with echo, "YES" or "NO"
// at the cursor.
int ask_yes(int echo);

// Non-blocking look at the keyboard for long operations: Ctrl-C sets break_requested and
// answers 0 (stop); any other waiting key is removed and 1 (continue); no key, 1.
int key_check();

void flush_keyboard();
void beep();

// dest = program_dir followed by name (dest holds at least PROGRAM_FILE_PATH_SIZE).
void program_file_path(char* dest, const char* name);

// Opens a file exclusively (other programs denied reading and writing). mode: "r" read,
// "w" write (create or truncate), "a" append (create if missing), each optionally followed
// by "b" for binary; otherwise text. Null when DOS refuses.
dos::Stream* open_shared(const char* path, const char* mode);

// Fatal endings: both restore the text screen first and end with status 1.
[[noreturn]] void fatal_out_of_memory();
[[noreturn]] void fatal_error(const char* text);

// Back to the text screen: text mode, whole-screen window in light grey on black, cursor
// as at start, screen cleared, pointing device released.
void restore_text_screen();
// on: the cursor shape found at start; off: hidden.
void set_text_cursor(int on);

// Arc cosine with a rounding error outside -1..1 absorbed: the argument is clamped, so the
// result is always an angle in 0..pi.
double acos_absorbed(double x);

}  // namespace virda

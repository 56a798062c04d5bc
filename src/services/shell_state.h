#pragma once
// Program-wide state of the shell: the program's own path and directory, the two flags the
// whole program looks at (graphics screen up, Ctrl-Break seen), the current drive and what
// start-up found on the machine. One instance; reset by start-up and by tests.
//
// With services/messages.h it sits below every subsystem that calls it: it depends on the
// platform layer only, and the few calls that run upward go through the hooks below, which
// the layers above install at start-up (reset_program_state).
#include <cstdint>

#include "platform/dos_limits.h"
#include "platform/interrupts.h"

namespace virda {

constexpr int PROGRAM_DIR_SIZE = 81;  // up to 80 characters and the terminator
constexpr int CURRENT_PATH_SIZE = 81;
// The program's directory and an 8.3 name in it (program_file_path).
constexpr int PROGRAM_FILE_PATH_SIZE = PROGRAM_DIR_SIZE + dos::NAME_SIZE;

// The viewer's graphics message box, used while the graphics screen is up.
using GraphicsMessageBox = int (*)(const char* line1, const char* line2);
using ShellHook = void (*)();

struct ShellState {
    const char* program_path = "";              // argv[0]; the configuration menu receives it
    char program_dir[PROGRAM_DIR_SIZE] = {};    // ends in one backslash, or empty
    irq::Handler saved_break_vector = nullptr;  // interrupt 0x23 as found at start
    volatile uint16_t break_requested = 0;      // set by the Ctrl-Break hook and by Ctrl-C
    uint8_t graphics_active = 0;                // the viewer's graphics screen is up
    uint8_t current_drive = 3;                  // 1 = A:
    uint16_t saved_cursor_shape = 0x0607;       // BIOS cursor shape at start
    // The directory of the file manager without drive ("\" for the root, "" for the
    // current directory of the drive); the catalogue appends directory names at its end.
    char current_path[CURRENT_PATH_SIZE] = {};
    // virdaadi: the entry point of the resident ADI display driver has been located (it is
    // looked for when viewing starts).
    bool adi_entry_found = false;

    // Installed from above: without them the text box is used even while graphics_active is
    // set, and the text screen is restored without leaving graphics or releasing a pointer.
    GraphicsMessageBox graphics_box = nullptr;
    ShellHook leave_graphics = nullptr;   // the display back to text mode
    ShellHook release_pointer = nullptr;  // the configured pointing device let go
};

extern ShellState shell;
void reset_shell_state();
// The services as a whole: this record (hooks included) and the text boxes.
void reset_services();  // the line editor's prompt-line hook too

// program_dir from the program's path: cut at the last backslash, end in exactly one
// backslash; a path without a backslash gives "" (the current directory). At most 80
// characters are kept.
void compute_program_dir(const char* program_path, char* program_dir, int size);

}  // namespace virda

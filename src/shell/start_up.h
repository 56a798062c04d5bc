#pragma once
// Start-up settings: switches, the configuration file, the swap-memory variables, the file,
// drive and directory arguments of the command line.
#include <cstdint>

#include "platform/dos_limits.h"

namespace virda {

constexpr int VIEW_NAMES_SIZE = dos::NAME_SIZE;
constexpr int ROOT_LABEL_WIDTH = 30;  // the catalogue's directory label, without its NUL
constexpr int DRIVE_TEXT_SIZE = 84;   // drive letter, colon and a path from the root

enum FileKind { FILE_DRAWING = 0, FILE_SLIDE = 1 };

struct StartUpSettings {
    char config_path[96] = {};              // program_dir followed by "VIRDADEV.CFG"
    uint8_t started_from_acad = 0;          // "/ACAD"
    char reconfigure = '1';                 // '0' with "/RECONFIG"
    uint16_t command_line_view = 0;         // a file named on the command line is being viewed
    char view_names[VIEW_NAMES_SIZE] = {};  // name and extension of the file to view
    // Where the catalogue appends directory names in current_path (its end, or the last
    // backslash of a directory argument), and the label a directory argument gives the
    // catalogue's root (".\NAME" blank-filled).
    int current_path_end = 0;
    char root_label[ROOT_LABEL_WIDTH + 1] = {};
    // What the swap-memory settings asked for (nothing is swapped on this system):
    // expanded memory wanted, and the extended-memory start (-1: none, 0: found by itself).
    bool expanded_memory_requested = false;
    long extended_memory_start = -1;
};

extern StartUpSettings start_up;
void reset_start_up();

// Upper-cases the arguments in place, notes "/RECONFIG" and "/ACAD" and reads VIRDADEV.CFG.
// With "/RECONFIG", or without a configuration file, the configuration menu runs instead
// and the program ends there (status 9).
void read_switches_and_config(int argc, char** argv);

// Validates VIRDAEMS and VIRDAEXT, reporting bad values with a message pair.
void set_up_swap_memory();
// VIRDAEXT as a start address: 0 for "AUTO", the value (base by its prefix, "K" for
// kilobytes) when at least 1 MB, -1 when unset or empty, -2 when invalid.
long parse_extended_start(const char* text);

// The file named on the command line, viewed at once. 1 when there was one (whatever
// became of it), else 0.
int view_command_line_file(int argc, char** argv);

// A drive letter and colon whose root exists becomes current_drive: 1.
int take_drive_argument(const char* arg);

// A directory argument (current_path the root, drive_text the drive letter and colon, room
// for DRIVE_TEXT_SIZE): 1 when arg names an existing directory, which becomes current_path
// (from the root) and is appended to drive_text unless it is the root; root_label and
// current_path_end are set for the catalogue. A drive letter in arg makes that drive
// current. A bare drive is a drive argument, not a directory one: 0.
int take_directory_argument(const char* arg, char* drive_text);

// 1 when path names an existing directory (the current directories are left as they were).
int is_directory(const char* path);

// The file argument's directory part as the file manager keeps it: "" without backslash,
// "\" when the only backslash is the first character, else the text before the last one.
void directory_part(const char* name, char* out, int size);

}  // namespace virda

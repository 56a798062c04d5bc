/*
 * Turns the command line, the configuration file and two environment variables into the settings
 * the program runs on. read_switches_and_config goes first: it needs shell.program_dir already
 * computed and upper-cases argv in place. view_command_line_file later looks for a file to view;
 * when there is none, program_main tries take_drive_argument and the file manager tries
 * take_directory_argument. All three rely on is_directory, which really changes directory and then
 * goes back. Results are left in start_up and shell.
 */
#include "shell/start_up.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/config_file.h"
#include "config/config_menu.h"
#include "display/display_state.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "shell/direct_view.h"

namespace virda {

StartUpSettings start_up;

void reset_start_up() {
    start_up = StartUpSettings{};
}

namespace {

constexpr int NAME_SIZE = 128;

void upper_case(char* text) {
    for (; *text; ++text)
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

bool equals_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops when either text runs out, so they match only if both ended: "AUT" against
    // "AUTO" compares the terminator with 'O' and fails.
    return *a == *b;
}

// Length of the text after the last backslash (or after a drive letter and colon).
size_t name_part_length(const char* name) {
    // "C:\DWG\PLAN.DWG" and "C:PLAN.DWG" both give 8.
    const char* last = std::strrchr(name, '\\');
    if (last) return std::strlen(last + 1);
    if (name[0] && name[1] == ':') return std::strlen(name + 2);
    return std::strlen(name);
}

bool is_switch(const char* arg) {
    return arg[0] == '/';
}
bool is_bare_drive(const char* arg) {
    return std::strlen(arg) == 2 && arg[1] == ':';
}

// Reads the configuration file when it opens; 0 when there is none or it is damaged (said
// so first; the configuration menu then shows what it holds, to be saved whole).
int load_config_file() {
    dos::Stream* file = nullptr;
    ConfigFileState found = open_config_file(start_up.config_path, &file);
    if (found == ConfigFileState::missing) return 0;
    if (found == ConfigFileState::damaged) {
        // A damaged file, unlike a missing one, has a stream open that must be closed here.
        dos::fclose(file);
        platform::std_printf("VIRDADEV.CFG is damaged (shorter than %d bytes).  Press a key",
                             CONFIG_FILE_SIZE);
        bios::read_key();
        return 0;
    }
    read_config(file);
    dos::fclose(file);
    return 1;
}

}  // namespace

void read_switches_and_config(int argc, char** argv) {
    std::snprintf(start_up.config_path, sizeof start_up.config_path, "%sVIRDADEV.CFG",
                  shell.program_dir);
    start_up.started_from_acad = 0;
    // A character, not a number: '1' is the normal start and '0' means /RECONFIG was given.
    start_up.reconfigure = '1';
    for (int i = 1; i < argc; ++i) {
        upper_case(argv[i]);
        if (std::strcmp(argv[i], "/RECONFIG") == 0) start_up.reconfigure = '0';
        if (std::strcmp(argv[i], "/ACAD") == 0) start_up.started_from_acad = 1;
    }
    // With '0' the file is not read at all. With '1' the menu appears only when loading fails.
    if (start_up.reconfigure == '0' || !load_config_file())
        configure(shell.program_path, start_up.reconfigure,
                  platform::variant() == platform::Variant::virdaadi ? 'A' : 'B');
    // Waits until here because the value may come from the file or from the menu.
    display_state.dark_on_light = config_state.device.dark_on_light != 0;
}

// Returns -1 for no setting, 0 for AUTO, -2 for an invalid value, else the address in bytes.
// "1024K" gives 1048576, the lowest address accepted. Negative numbers fall under that limit and
// become -2, so they cannot be mistaken for -1.
long parse_extended_start(const char* text) {
    if (!text || !*text) return -1;
    if (equals_ignoring_case(text, "AUTO")) return 0;
    char* end = nullptr;
    // Base 0 also accepts hexadecimal, so "0x100000" is the same address as "1024K".
    long long value = std::strtoll(text, &end, 0);
    if (end == text) return -2;
    if (*end == 'k' || *end == 'K') value *= 1024;
    if (value < 1048576 || value > 0x7FFFFFFFLL) return -2;
    return static_cast<long>(value);
}

void set_up_swap_memory() {
    start_up.expanded_memory_requested = false;
    // Set beforehand so that the early return for an invalid VIRDAEXT leaves "no setting" behind.
    start_up.extended_memory_start = -1;
    const char* ems = dos::getenv("VIRDAEMS");
    if (ems && *ems) {
        if (equals_ignoring_case(ems, "ON")) {
            // There is no expanded memory here: the request falls through to VIRDAEXT.
            start_up.expanded_memory_requested = true;
        } else {
            message_pair("Invalid VIRDAEMS", "value.");
        }
    }
    long start = parse_extended_start(dos::getenv("VIRDAEXT"));
    if (start == -2) {
        message_pair("Invalid VIRDAEXT", "value.");
        return;
    }
    // With a start address a 512,000-byte area would be asked for; nothing is swapped here.
    start_up.extended_memory_start = start;
}

// Finds out by trying to enter the directory, then restores the previous one. A path that cannot
// be entered, a file's for instance, gives 0.
int is_directory(const char* path) {
    char upper[NAME_SIZE];
    std::snprintf(upper, sizeof upper, "%s", path);
    upper_case(upper);
    // Remember the directory of the drive the path names, so that it is put back too.
    int drive = 0;
    // "D:\MAPS" gives 4. Without a drive letter it stays 0, which stands for the current drive in
    // getcurdir and is replaced by get_drive when the saved path is built.
    if (upper[0] && upper[1] == ':' && upper[0] >= 'A' && upper[0] <= 'Z')
        drive = upper[0] - 'A' + 1;
    char saved[84];
    char directory[70] = {};
    if (dos::getcurdir(drive, directory) != 0) return 0;
    std::snprintf(saved, sizeof saved, "%c:\\%s", 'A' + (drive ? drive - 1 : dos::get_drive()),
                  directory);
    if (dos::chdir(upper) != 0) return 0;
    dos::chdir(saved);
    return 1;
}

int take_drive_argument(const char* arg) {
    char upper[NAME_SIZE];
    std::snprintf(upper, sizeof upper, "%s", arg);
    upper_case(upper);
    // Only the first two characters count, so "D:\MAPS" selects drive D just as "D:" does.
    if (std::strlen(upper) < 2 || upper[1] != ':' || upper[0] < 'A' || upper[0] > 'Z') return 0;
    char root[4] = {upper[0], ':', '\\', '\0'};
    // Entering the root shows that the drive can be used before current_drive is changed.
    if (!is_directory(root)) return 0;
    shell.current_drive = static_cast<uint8_t>(upper[0] - 'A' + 1);
    return 1;
}

int take_directory_argument(const char* arg, char* drive_text) {
    // The two text tests come first, so switches and bare drives never cause a change of
    // directory.
    if (is_switch(arg) || is_bare_drive(arg) || !is_directory(arg)) return 0;
    char upper[NAME_SIZE];
    std::snprintf(upper, sizeof upper, "%s", arg);
    upper_case(upper);
    char* rest = upper;
    if (upper[0] >= 'A' && upper[0] <= 'Z' && upper[1] == ':') {
        // The scan goes to the drive the argument names, even when another is current.
        shell.current_drive = static_cast<uint8_t>(upper[0] - 'A' + 1);
        rest = upper + 2;
    }
    // Trailing backslashes are dropped, "\MAPS\" becoming "\MAPS", but the last remaining
    // character stays so that the root is still "\".
    size_t length = std::strlen(rest);
    while (length > 1 && rest[length - 1] == '\\') rest[--length] = '\0';

    char path[CURRENT_PATH_SIZE];
    int written;
    if (rest[0] == '\\') {
        written = std::snprintf(path, sizeof path, "%s", rest);
    } else {
        // A name (or a path) below the current directory of the drive.
        char directory[70] = {};
        if (dos::getcurdir(shell.current_drive, directory) != 0) return 0;
        written =
            std::snprintf(path, sizeof path, "\\%s%s%s", directory, directory[0] ? "\\" : "", rest);
    }
    // The 2 is the drive letter and colon put in front: with the terminator, a path of n
    // characters needs n + 3 bytes in drive_text, and the strcat below relies on that.
    if (written < 0 || written >= static_cast<int>(sizeof path) || written + 2 >= DRIVE_TEXT_SIZE)
        return 0;

    std::snprintf(shell.current_path, sizeof shell.current_path, "%s", path);
    drive_text[0] = static_cast<char>('A' + shell.current_drive - 1);
    drive_text[1] = ':';
    drive_text[2] = '\0';
    // The root leaves just the drive, as in "D:", while a directory gives "D:\MAPS".
    if (std::strcmp(path, "\\") != 0) std::strcat(drive_text, path);

    // Cannot be null: both branches above produce a path that starts with a backslash.
    const char* last = std::strrchr(path, '\\');
    std::memset(start_up.root_label, ' ', ROOT_LABEL_WIDTH);
    start_up.root_label[ROOT_LABEL_WIDTH] = '\0';
    start_up.root_label[0] = '.';
    // Counts the backslash too, so "\DWG\SITE" yields the label ".\SITE" padded with spaces. The
    // dot takes one column, hence the limit of ROOT_LABEL_WIDTH - 1.
    size_t name_length = std::strlen(last);
    if (name_length > ROOT_LABEL_WIDTH - 1) name_length = ROOT_LABEL_WIDTH - 1;
    std::memcpy(start_up.root_label + 1, last, name_length);
    // The offset of the last backslash: 4 for "\DWG\SITE".
    start_up.current_path_end = static_cast<int>(last - path);
    return 1;
}

// Expects a name without its drive. "\DWG\PLAN.DWG" gives "\DWG", "\PLAN.DWG" gives "\" and
// "PLAN.DWG" gives an empty text.
void directory_part(const char* name, char* out, int size) {
    const char* last = std::strrchr(name, '\\');
    if (!last) {
        std::snprintf(out, static_cast<size_t>(size), "%s", "");
    } else if (last == name) {
        std::snprintf(out, static_cast<size_t>(size), "%s", "\\");
    } else {
        std::snprintf(out, static_cast<size_t>(size), "%.*s", static_cast<int>(last - name), name);
    }
}

// Returns 0 only when no argument can be a file. A file that does not open still returns 1, so
// program_main ends instead of starting the file manager.
int view_command_line_file(int argc, char** argv) {
    start_up.command_line_view = 0;
    // The catalogue gets a fresh root here once the file manager exists.
    const char* arg = nullptr;
    for (int i = 1; i < argc && !arg; ++i) {
        const char* a = argv[i];
        if (is_switch(a) || is_bare_drive(a) || is_directory(a)) continue;
        arg = a;
    }
    if (!arg) return 0;

    char name[NAME_SIZE];
    std::snprintf(name, sizeof name, "%s", arg);
    upper_case(name);
    int kind = -1;
    const char* dot = std::strrchr(name, '.');
    if (!dot) {
        // The extension adds 4 characters and the terminator needs one more: 123 characters is the
        // longest name that still fits.
        if (std::strlen(name) + 4 < sizeof name) {
            std::strcat(name, ".DWG");
            kind = FILE_DRAWING;
        }
    } else if (std::strcmp(dot, ".SLD") == 0) {
        kind = FILE_SLIDE;
    } else if (std::strcmp(dot, ".DWG") == 0) {
        kind = FILE_DRAWING;
    }
    // A name part longer than NAME.EXT would not fit view_names, and cut short it would name
    // another file: it is refused like a name that does not open.
    if (kind >= 0 && name_part_length(name) > VIEW_NAMES_SIZE - 1) kind = -1;
    // Opened only to learn whether it can be; nothing is read from this stream. A refused name
    // skips the attempt and gets the same message.
    dos::Stream* file = kind >= 0 ? open_shared(name, "rb") : nullptr;
    if (!file) {
        platform::std_printf("Unable to open %s.  Press a key", name);
        bios::read_key();
        return 1;
    }
    dos::fclose(file);

    const char* rest = name;
    if (name[0] >= 'A' && name[0] <= 'Z' && name[1] == ':') {
        shell.current_drive = static_cast<uint8_t>(name[0] - 'A' + 1);
        rest = name + 2;
    }
    const char* last = std::strrchr(rest, '\\');
    const char* file_part = last ? last + 1 : rest;
    size_t kept = std::strlen(file_part);  // at most 12: longer names were refused
    if (kept > VIEW_NAMES_SIZE - 1) kept = VIEW_NAMES_SIZE - 1;
    std::memcpy(start_up.view_names, file_part, kept);
    start_up.view_names[kept] = '\0';
    // Takes rest, not name, because current_path is kept without a drive.
    directory_part(rest, shell.current_path, sizeof shell.current_path);
    start_up.current_path_end = static_cast<int>(std::strlen(shell.current_path));

    start_up.command_line_view = 1;
    // Reads view_names, current_drive and current_path, so all three must be filled in by now.
    view_file_directly(name, kind);
    return 1;
}

}  // namespace virda

/*
 * Holds the one shell record shared by the program and derives the program directory from the
 * program's path.
 */
#include "services/shell_state.h"

#include <cstring>

#include "services/line_editor.h"
#include "services/text_boxes.h"

namespace virda {

ShellState shell;

void reset_shell_state() {
    shell = ShellState{};
}

void reset_services() {
    reset_shell_state();
    reset_text_boxes();
    set_prompt_line(nullptr);
}

void compute_program_dir(const char* program_path, char* program_dir, int size) {
    if (size <= 0) return;
    program_dir[0] = '\0';
    const char* last = std::strrchr(program_path, '\\');
    if (!last) return;
    // For "C:\VIEW.EXE" this is 2: "C:" is copied and the backslash is put back below.
    int length = static_cast<int>(last - program_path);
    // Room for the directory, its one backslash and the terminator.
    if (length > size - 2) length = size - 2;
    std::memcpy(program_dir, program_path, static_cast<size_t>(length));
    program_dir[length] = '\0';
    // A program in the root, "\VIEW.EXE", has length 0 and still needs its backslash.
    if (length == 0 || program_dir[length - 1] != '\\') {
        program_dir[length] = '\\';
        program_dir[length + 1] = '\0';
    }
}

}  // namespace virda

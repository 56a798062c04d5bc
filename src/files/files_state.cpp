/*
 * Holds the file manager's shared state; a reset restores every member's default.
 */
#include "files/files_state.h"

namespace virda {

FilesState files;

void reset_files() {
    files = FilesState{};
}

}  // namespace virda

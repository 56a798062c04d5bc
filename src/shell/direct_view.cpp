/*
 * Copies the name kept in start_up into a one-entry list, catalogues that file's directory, then
 * runs the viewer on the list.
 */
#include "shell/direct_view.h"

#include "platform/dos_limits.h"
#include "shell/file_manager_passes.h"
#include "shell/start_up.h"
#include "viewer/viewing_loop.h"

namespace virda {

void view_file_directly(const char* path, int kind) {
    (void)path;
    (void)kind;
    char names[4][dos::NAME_SIZE] = {};
    for (int i = 0; i < dos::NAME_SIZE - 1 && start_up.view_names[i]; ++i)
        names[0][i] = start_up.view_names[i];
    catalogue_start_directory();
    view_files(names, 1);
}

}  // namespace virda

/*
 * Puts each subsystem's record back to its starting values and then connects the hooks that let
 * lower layers call higher ones.
 */
#include "shell/program_state.h"

#include "catalogue/catalogue.h"
#include "config/device_config.h"
#include "display/display_ops.h"
#include "display/display_state.h"
#include "dwg/drawing.h"
#include "files/files_state.h"
#include "files/tree_box.h"
#include "geometry/geometry_state.h"
#include "render/render_state.h"
#include "render/shx_font.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "shell/pointer_start.h"
#include "shell/start_up.h"
#include "viewer/viewed_file.h"
#include "viewer/viewer_state.h"

namespace virda {

void reset_program_state() {
    // Replaces the whole shell record, hooks included, so the assignments to shell further down
    // must come after it.
    reset_services();
    reset_geometry();
    reset_display();
    reset_render();
    reset_dwg();
    reset_catalogue();
    reset_config();
    reset_viewer();
    reset_files();
    reset_start_up();

    // The calls that run upward. The viewer installs its graphics message box when its
    // screen comes up.
    shell.leave_graphics = leave_graphics_mode;
    shell.release_pointer = release_pointer_device;
    set_font_message(message_pair);
    // The catalogue gets the addresses of these two fields, not copies, so it sees the directory
    // level's current values.
    catalogue.level_top = &files.file_top;
    catalogue.level_cursor = &files.file_cursor;
    catalogue.close_viewed_file = close_viewed_file;
    catalogue.reopen_viewed_file = reopen_viewed_file;
    viewer_screen.files_box = directory_tree_screen;
}

}  // namespace virda

/*
 * Builds the catalogue that the command screen or the viewer works from, and repeats the file
 * manager until no new catalogue is wanted. Each pass of run_file_manager empties the catalogue,
 * settles the root directory, scans it, draws the screen and stays in directory_level until that
 * returns. catalogue_start_directory prepares a single directory in the same order, without
 * drawing. Both take the directory from shell.current_path, and both need create_root between
 * free_catalogue and the scan.
 */
#include "shell/file_manager_passes.h"

#include <cstdio>
#include <cstring>

#include "catalogue/catalogue.h"
#include "config/device_config.h"
#include "files/banner.h"
#include "files/command_loops.h"
#include "files/command_screen.h"
#include "files/files_state.h"
#include "platform/dos.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "shell/start_up.h"

namespace virda {

namespace {

void take_settings() {
    catalogue.many_drawings = config_state.device.many_drawings;
    catalogue.file_filter = config_state.device.file_filter;
    catalogue.file_management = config_state.device.file_management;
}

}  // namespace

void run_file_manager(int& argc, char** argv) {
    bool again = true;
    while (again) {
        show_banner();
        reset_files();
        files.attr_highlight = config_state.attr_highlight;
        catalogue.tagged_count = 0;
        catalogue.tagged_bytes = 0;
        free_catalogue();
        // Each pass begins at the root of the current drive; take_directory_argument overwrites
        // this when an argument names a directory.
        std::snprintf(shell.current_path, sizeof shell.current_path, "\\");
        catalogue.root_path[0] = '\0';
        create_root();
        char drive_text[DRIVE_TEXT_SIZE] = {static_cast<char>('A' + shell.current_drive - 1), ':',
                                            '\0'};

        // 0 can stand for "none" because the search starts at argv[1].
        int directory_arg = 0;
        for (int i = 1; i < argc && !directory_arg; ++i)
            if (argv[i][0] != '/' && take_directory_argument(argv[i], drive_text))
                directory_arg = i;
        if (directory_arg) {
            // The named directory's files are listed: the mode that collects directories only
            // is off for the rest of the run.
            config_state.device.many_drawings = 0;
            std::memcpy(catalogue.dir_list->label, start_up.root_label, DIR_LABEL_WIDTH);
            if (std::strcmp(shell.current_path, "\\") != 0)
                std::snprintf(catalogue.root_path, sizeof catalogue.root_path, "%s",
                              shell.current_path);
        }
        // Has to follow the argument handling, which may just have cleared many_drawings.
        take_settings();
        scan_directory(drive_text, false);
        draw_tree_connectors();
        draw_command_screen();
        show_tag_totals();
        again = directory_level();
        if (directory_arg) {
            // Without this the next pass would list the same directory again. With argc 4 and
            // directory_arg 2, argv[3] moves to argv[2] and argc becomes 3.
            for (int i = directory_arg; i + 1 < argc; ++i) argv[i] = argv[i + 1];
            --argc;
        }
        free_catalogue();
        set_text_cursor(1);
    }
}

void catalogue_start_directory() {
    take_settings();
    free_catalogue();
    // current_path may be relative to the drive's current directory: the catalogue keeps
    // the path from the root.
    char path[CURRENT_PATH_SIZE] = "";
    if (shell.current_path[0] == '\\') {
        std::snprintf(path, sizeof path, "%s", shell.current_path);
    } else {
        char cwd[72] = "";
        if (dos::getcurdir(shell.current_drive, cwd) != 0) cwd[0] = '\0';
        // "DWG" and "SITE" give "\DWG\SITE". The middle backslash is left out when either part is
        // empty, so the results are then "\DWG", "\SITE" or "\".
        if (std::snprintf(path, sizeof path, "\\%s%s%s", cwd,
                          cwd[0] && shell.current_path[0] ? "\\" : "",
                          shell.current_path) >= static_cast<int>(sizeof path))
            return;
    }
    create_root();
    if (std::strcmp(path, "\\") != 0)
        std::snprintf(catalogue.root_path, sizeof catalogue.root_path, "%s", path);
    char scan[CURRENT_PATH_SIZE + 4];
    // root_path is empty for the drive's root, so the scan text is "C:" there and "C:\DWG" for a
    // directory.
    std::snprintf(scan, sizeof scan, "%c:%s", 'A' + shell.current_drive - 1, catalogue.root_path);
    scan_directory(scan, true);
}

}  // namespace virda

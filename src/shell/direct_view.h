#pragma once
// Viewing the one file named on the command line: the viewer with that file alone.

namespace virda {

// path: the name as accepted (drive and directory already taken into current_drive and
// current_path, the name itself into view_names); kind: FILE_DRAWING or FILE_SLIDE
// (shell/start_up.h).
void view_file_directly(const char* path, int kind);

}  // namespace virda

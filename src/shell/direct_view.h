#pragma once
// Viewing the one file named on the command line. Until the viewer exists, a drawing is
// opened (every message of opening appears) and what was read is shown as text.

namespace virda {

// kind: FILE_DRAWING or FILE_SLIDE (shell/start_up.h).
void view_file_directly(const char* path, int kind);

// The text summary of the open drawing, then a key.
void show_drawing_summary(const char* path);

}  // namespace virda

#pragma once
// Handing the current drawing over to AutoCAD: a two-line script for it, "virda-a.scr", in
// the current directory, then the program ends so that a batch file can start AutoCAD.

namespace virda {

inline constexpr const char* HAND_OFF_SCRIPT = "virda-a.scr";
inline constexpr int HAND_OFF_PATH_SIZE = 84;

// name: the drawing's file name (from the viewer with its extension, from the file list
// without). from_viewer: the viewer's graphics screen and open drawing are closed first, and
// the directory is the current viewport's; otherwise the file manager's current directory.
// Returns only when the script cannot be created ("No more file" / "handles available").
// A script that cannot be written whole is removed, "Unable to write" / "virda-a.scr" shown,
// and the program ends with status 1; otherwise it ends with status 0.
void hand_off_to_autocad(const char* name, int from_viewer);

// The drawing's path without extension as the script names it: directory, "\" when the
// directory is longer than a root ("C:\"), then name cut at its first ".".
void hand_off_path(const char* directory, const char* name, char* out, int size);

}  // namespace virda

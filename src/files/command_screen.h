#pragma once
// The file manager's fixed text screen: frame and dividers, labels, drive and filter
// fields, free space, the command help and the path line.

namespace virda {

// Text attributes of the screen: frame red, labels yellow, values bright white, on black.
inline constexpr int ATTR_FRAME = 0x04, ATTR_LABEL = 0x0E, ATTR_VALUE = 0x0F;

// The whole screen (the text cursor hidden), with the next help page.
void draw_command_screen();
// The lighter redraw after the file level: everything above row 19 inside the frame.
void refresh_labels();
// Advances the help page (0, 1, 2, 0 ...) and shows it on rows 20 and 21.
void show_help_page();
// current_path on row 24 from column 10; the text window is then the directory tree window.
void show_path();
// The text of a file filter: "*.DWG", "*.SLD" or "*.DWG, *.SLD".
const char* filter_text(int filter);

}  // namespace virda

#pragma once
// The file list window of the command screen (columns 39 to 79, rows 2 to 18): one line per
// file with its tag mark, name, type, size, date and time; the cursor cell of the sort
// column; and moving the file-level cursor with scrolling.
#include "catalogue/catalogue.h"

namespace virda {

// Makes the file list window the text window.
void file_list_window();
// The lines from first on (up to 17), the rest of the window cleared; without first, the
// empty-list text of the file filter. Returns the lines drawn.
int list_files(const FileEntry* first);
// The line of entry on row (1 to 17) of the window.
void draw_file_line(const FileEntry& entry, int row);
// The cursor cell of the current sort column on row, in attribute.
void draw_file_cell(const FileEntry& entry, int row, uint8_t attribute);
// The file-level cursor one file down or up, scrolling the window at its edges.
void cursor_down();
void cursor_up();

// The texts of one line: "%8ld" size, "%2u-%02u-%u" date (year - 1900), "%2u:%02u%c" time
// on a 12-hour clock.
void format_size(int32_t size, char* out);
void format_date(uint16_t date, char* out);
void format_time(uint16_t time, char* out);

}  // namespace virda

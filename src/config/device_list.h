#pragma once
// The full-screen list from which a display or an input device is chosen.
#include "config/config_file.h"

namespace virda {

constexpr int SELECT_CANCELLED = -1;
constexpr int DEVICE_LIST_ROWS = 19;  // visible records, screen rows 4 to 22

// Shows the display table (57 records) or, with input_list, the input table (11 records)
// with the cursor on current_index, and lets the user move through it. Returns the index
// chosen with Enter, or SELECT_CANCELLED for Esc (and for Enter on an empty table).
int select_device(const DeviceRecord* table, int current_index, bool input_list);

// The row text of a record as the list shows it.
void format_device_row(const DeviceRecord& record, char* out, int size);

}  // namespace virda

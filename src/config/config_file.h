#pragma once
// VIRDADEV.CFG and the four plot and print configuration files, all in the program's
// directory.
#include <cstdint>

#include "config/device_config.h"
#include "platform/dos.h"

namespace virda {

// One record of the device catalogue (VIRDA.DEV): displays and input devices alike.
struct DeviceRecord {
    int16_t device_id = 0;  // 0 ends a table
    char device_name[35] = {};
    int16_t x_resolution = 0, y_resolution = 0;
    int16_t colours = 0;  // below 0: no figures shown; 0 monochrome; else the colour count
};

// The record with this id among the first `count` records of `table`, stopping at the
// terminating record (id 0), which is also the answer when none matches; null when the
// table is empty or null.
const DeviceRecord* find_device_record(const DeviceRecord* table, int count, int16_t id);

// The class written for a display: 1 when the record has fewer than 3 colours, else 2; 2
// when there is no record (no catalogue loaded).
int16_t display_class_of(const DeviceRecord* record);

// How VIRDADEV.CFG was found on opening it for reading.
enum class ConfigFileState { missing, damaged, readable };
// Opens the configuration file at `path` for reading, leaving *file open at its start
// unless it is missing; damaged: shorter than its record. A file that is there but cannot
// be opened (another program holds it, a link out of the program's directory) ends the
// program with the reason, so it is never taken for a missing file and written over.
ConfigFileState open_config_file(const char* path, dos::Stream** file);

// Reads the settings field by field in file order from an open stream; a short file leaves
// the remaining settings as they were. Afterwards a display class below 2 makes the
// cursor bars black on grey.
void read_config(dos::Stream* file);

// Writes the 21 bytes of VIRDADEV.CFG in the program's directory, the display class taken
// from the display table given (class 2 without one) and the chosen input device stored by
// its rule. The old file is replaced only by a complete new one. 0 when the file cannot be
// written (the caller reports it; dos::last_error_reason() says why).
int write_config(const DeviceRecord* display_table = nullptr, int display_count = 0);

// The 134-byte plot and print records.
constexpr int PLOT_PRINT_RECORD_SIZE = 134;
void build_plot_record(uint8_t* record);
void build_print_record(uint8_t* record);

// Writes VIRDAPLA.CFG and VIRDAPLB.CFG (plot record), VIRDAPRA.CFG and VIRDAPRB.CFG (print
// record), each replacing the old file only when complete. A file that cannot be written
// ends the program: "No more file handles" when that is the reason, else the file's name
// and the reason.
void write_plot_print_files();

}  // namespace virda

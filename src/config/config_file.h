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

// Reads the settings field by field in file order from an open stream; a short file leaves
// the remaining settings as they were. Afterwards a display class below 2 makes the
// cursor bars black on grey.
void read_config(dos::Stream* file);

// Creates VIRDADEV.CFG in the program's directory and writes the 21 bytes, the display
// class taken from the display table given (class 2 without one) and the chosen input
// device stored by its rule. 0 when the file cannot be created (the caller reports it).
int write_config(const DeviceRecord* display_table = nullptr, int display_count = 0);

// The 134-byte plot and print records.
constexpr int PLOT_PRINT_RECORD_SIZE = 134;
void build_plot_record(uint8_t* record);
void build_print_record(uint8_t* record);

// Writes VIRDAPLA.CFG and VIRDAPLB.CFG (plot record), VIRDAPRA.CFG and VIRDAPRB.CFG (print
// record); a file that cannot be created ends the program with "No more file handles".
void write_plot_print_files();

}  // namespace virda

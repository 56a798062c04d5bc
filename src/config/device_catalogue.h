#pragma once
// The device catalogue VIRDA.DEV in the program's directory: a table of display records and
// a table of input-device records, each record 43 bytes.
#include <cstddef>
#include <cstdint>

#include "config/config_file.h"

namespace virda {

constexpr int DISPLAY_TABLE_SIZE = 57, INPUT_TABLE_SIZE = 11;
constexpr int DEVICE_RECORD_SIZE = 43;
constexpr int DEVICE_NAME_SIZE = 35;
constexpr int DISPLAY_TABLE_BYTES = DISPLAY_TABLE_SIZE * DEVICE_RECORD_SIZE;  // 2451
constexpr int INPUT_TABLE_BYTES = INPUT_TABLE_SIZE * DEVICE_RECORD_SIZE;      // 473

struct DeviceCatalogue {
    DeviceRecord displays[DISPLAY_TABLE_SIZE];
    DeviceRecord inputs[INPUT_TABLE_SIZE];
};

extern DeviceCatalogue device_catalogue;
void reset_device_catalogue();

// Decodes `size` bytes of a table file into `count` records. The table is cleared first;
// bytes missing at the end (a short file) read as zero, and a name without its NUL is cut
// at the field's last byte.
void decode_device_table(const uint8_t* bytes, size_t size, DeviceRecord* table, int count);

// Records before the terminating one (id 0), at most `capacity`.
int device_record_count(const DeviceRecord* table, int capacity);

// Reads VIRDA.DEV from the directory of program_path (the text up to its last backslash);
// a catalogue that cannot be opened ends the program with "Can't find device file VIRDA.DEV".
void read_device_catalogue(const char* program_path);

}  // namespace virda

/*
 * Loads the display and input tables into the global device_catalogue. The file is read as raw
 * bytes into two zero-filled buffers and closed before decoding, and the zeros left by a short
 * file turn into records with id 0, which end a table for device_record_count().
 */
#include "config/device_catalogue.h"

#include <cstring>

#include "platform/little_endian.h"
#include "services/messages.h"
#include "services/shell_state.h"

namespace virda {

DeviceCatalogue device_catalogue;

void reset_device_catalogue() {
    device_catalogue = DeviceCatalogue{};
}

namespace {

// Reads up to `size` bytes into a zero-filled buffer: a short file leaves zeros, never
// what the buffer held before.
void read_table_bytes(dos::Stream* file, uint8_t* buffer, size_t size) {
    std::memset(buffer, 0, size);
    dos::fread(buffer, 1, size, file);
}

}  // namespace

void decode_device_table(const uint8_t* bytes, size_t size, DeviceRecord* table, int count) {
    for (int i = 0; i < count; ++i) table[i] = DeviceRecord{};
    uint8_t record[DEVICE_RECORD_SIZE];
    for (int i = 0; i < count; ++i) {
        size_t at = static_cast<size_t>(i) * DEVICE_RECORD_SIZE;
        if (at >= size) break;
        // With 50 bytes, record 1 starts at 43 and has 7 left: its id and five name bytes; the
        // rest stays zero.
        size_t have = size - at < DEVICE_RECORD_SIZE ? size - at : DEVICE_RECORD_SIZE;
        std::memset(record, 0, sizeof record);
        std::memcpy(record, bytes + at, have);
        DeviceRecord& r = table[i];
        // Fields are picked by byte offset, independent of the struct's padding: id 0, name 2 to
        // 36, then 37, 39 and 41.
        r.device_id = le_i16(record);
        std::memcpy(r.device_name, record + 2, DEVICE_NAME_SIZE);
        r.device_name[DEVICE_NAME_SIZE - 1] = '\0';
        r.x_resolution = le_i16(record + 37);
        r.y_resolution = le_i16(record + 39);
        r.colours = le_i16(record + 41);
    }
}

int device_record_count(const DeviceRecord* table, int capacity) {
    int n = 0;
    while (n < capacity && table[n].device_id != 0) ++n;
    return n;
}

void read_device_catalogue(const char* program_path) {
    char path[PROGRAM_FILE_PATH_SIZE];
    const char* last = std::strrchr(program_path, '\\');
    // The backslash is kept: C:\VIRDA\V.EXE gives 9. Without one the length is 0 and the bare file
    // name is opened.
    size_t dir_length = last ? static_cast<size_t>(last - program_path) + 1 : 0;
    if (dir_length > PROGRAM_DIR_SIZE - 1) dir_length = PROGRAM_DIR_SIZE - 1;
    std::memcpy(path, program_path, dir_length);
    std::strcpy(path + dir_length, "VIRDA.DEV");

    dos::Stream* file = open_shared(path, "rb");
    if (!file) fatal_error("Can't find device file VIRDA.DEV");
    uint8_t displays[DISPLAY_TABLE_BYTES];
    uint8_t inputs[INPUT_TABLE_BYTES];
    // The input table follows the display table directly in the file, so these two reads must stay
    // in this order.
    read_table_bytes(file, displays, sizeof displays);
    read_table_bytes(file, inputs, sizeof inputs);
    dos::fclose(file);
    decode_device_table(displays, sizeof displays, device_catalogue.displays, DISPLAY_TABLE_SIZE);
    decode_device_table(inputs, sizeof inputs, device_catalogue.inputs, INPUT_TABLE_SIZE);
}

}  // namespace virda

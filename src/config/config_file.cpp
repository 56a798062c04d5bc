/*
 * Keeps the device configuration in memory and moves it to and from a fixed 21-byte little-endian
 * record, and creates the default plot and print records. open_config_file checks the length and
 * rewinds before read_config takes the fields in order into config_state.device. write_config
 * first brings the display class and input device into their stored form, then lays out the same
 * fields at the same offsets. Files are written through dos::replace_file; write_config returns a
 * failure to its caller, whereas the plot and print files report it through fatal_error.
 */
#include "config/config_file.h"

#include <cstdio>
#include <cstring>

#include "platform/little_endian.h"
#include "services/messages.h"
#include "services/shell_state.h"

namespace virda {

ConfigState config_state;

void reset_config_state() {
    config_state = ConfigState{};
}

// Only the device part is reset; the rest of config_state is kept. Drive 3 is C, counting from A
// as 1.
void set_defaults() {
    config_state.device = DeviceConfig{};
    shell.current_drive = 3;
}

// Ids from INPUT_ID_KIT_MOUSE to INPUT_ID_TABLET_COM2 are stored as a pointer kind, counted from
// 0, with input_device 0. Another nonzero id is kept as it is, with the mouse as pointer kind.
// Zero leaves pointer_kind alone, so storing an already converted configuration again changes
// nothing.
void store_input_device(DeviceConfig& config, int16_t chosen_id) {
    if (chosen_id >= INPUT_ID_KIT_MOUSE && chosen_id <= INPUT_ID_TABLET_COM2) {
        config.pointer_kind = static_cast<uint8_t>(chosen_id - INPUT_ID_KIT_MOUSE);
        config.input_device = 0;
    } else if (chosen_id != 0) {
        config.pointer_kind = POINTER_MOUSE;
        config.input_device = chosen_id;
    } else {
        config.input_device = 0;
    }
}

// Turns a stored pointer kind back into its menu id: kind 2 gives INPUT_ID_KIT_MOUSE + 2. Kind 0
// with no device shows as 0.
int16_t shown_input_device(const DeviceConfig& config) {
    if (config.input_device == 0 && config.pointer_kind != 0)
        return static_cast<int16_t>(config.pointer_kind + INPUT_ID_KIT_MOUSE);
    return config.input_device;
}

const DeviceRecord* find_device_record(const DeviceRecord* table, int count, int16_t id) {
    if (!table || count <= 0) return nullptr;
    int i = 0;
    // Stops at the id or at a record with id 0, and never passes the last record. An unknown id
    // thus yields the closing record, not null: in a table of 3 without either, index 2 is
    // returned.
    for (; i < count - 1; ++i) {
        if (table[i].device_id == 0 || table[i].device_id == id) break;
    }
    return &table[i];
}

// Fewer than 3 colours is class 1; a missing record counts as class 2.
int16_t display_class_of(const DeviceRecord* record) {
    if (!record) return 2;
    return record->colours < 3 ? 1 : 2;
}

namespace {

// size must be 1 or 2, the length of the local buffer. A short read leaves the field with its
// earlier value.
void read_bytes(dos::Stream* file, void* field, size_t size) {
    uint8_t bytes[2] = {0, 0};
    if (dos::fread(bytes, 1, size, file) != size) return;
    if (size == 1) {
        *static_cast<uint8_t*>(field) = bytes[0];
    } else {
        uint16_t value = le_u16(bytes);
        std::memcpy(field, &value, 2);
    }
}

// Both files get the same record, one after the other, so a failure on the second leaves the first
// already replaced.
void write_pair(const char* name_a, const char* name_b, const uint8_t* record) {
    for (const char* name : {name_a, name_b}) {
        char path[PROGRAM_FILE_PATH_SIZE];
        program_file_path(path, name);
        if (dos::replace_file(path, record, PLOT_PRINT_RECORD_SIZE) == dos::OK) continue;
        if (dos::last_error() == dos::ERR_TOO_MANY_OPEN) fatal_error("No more file handles");
        char text[128];
        std::snprintf(text, sizeof text, "Error creating %s: %s", name, dos::last_error_reason());
        fatal_error(text);
    }
}

// The file name after the program's directory, for messages.
const char* file_name_of(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

}  // namespace

ConfigFileState open_config_file(const char* path, dos::Stream** file) {
    *file = open_shared(path, "rb");
    if (!*file) {
        int err = dos::last_error();
        // Only an absent file or directory counts as missing; any other open error is reported as
        // fatal.
        if (err == dos::ERR_FILE_NOT_FOUND || err == dos::ERR_PATH_NOT_FOUND)
            return ConfigFileState::missing;
        char text[128];
        std::snprintf(text, sizeof text, "%s: %s", file_name_of(path), dos::last_error_reason());
        fatal_error(text);
    }
    // The record is read field by field; a file cut short (a full disk) is no configuration.
    long size = dos::fseek(*file, 0, 2) == 0 ? dos::ftell(*file) : -1;
    // Measuring the size left the position at the end, and read_config needs to start at byte 0.
    // The stream stays open even when the result is damaged.
    dos::fseek(*file, 0, 0);
    return size < CONFIG_FILE_SIZE ? ConfigFileState::damaged : ConfigFileState::readable;
}

void read_config(dos::Stream* file) {
    DeviceConfig& c = config_state.device;
    // The order and widths are the file format and must match the offsets in write_config;
    // changing one field shifts all that follow it.
    read_bytes(file, &c.display_device, 2);
    read_bytes(file, &c.display_class, 2);
    read_bytes(file, &c.input_device, 2);
    read_bytes(file, &c.pointer_kind, 1);
    read_bytes(file, &c.low_resolution_arcs, 1);
    read_bytes(file, &c.linetypes_enabled, 1);
    read_bytes(file, &c.shape_text_enabled, 1);
    read_bytes(file, &c.area_fills_enabled, 1);
    read_bytes(file, &c.file_filter, 1);
    read_bytes(file, &c.file_management, 1);
    read_bytes(file, &c.adi_interrupt, 2);
    read_bytes(file, &c.adi_options, 2);
    read_bytes(file, &c.many_drawings, 1);
    read_bytes(file, &c.start_with_last_view, 1);
    read_bytes(file, &c.env_confirmed, 1);
    read_bytes(file, &c.dark_on_light, 1);
    // Class 1 switches the highlight to monochrome; for higher classes the present attribute
    // stays.
    if (c.display_class < 2) config_state.attr_highlight = ATTR_HIGHLIGHT_MONOCHROME;
}

// Returns 1 when the file was replaced and 0 otherwise. The configuration in memory is converted
// before writing, so it stays changed even on failure.
int write_config(const DeviceRecord* display_table, int display_count) {
    DeviceConfig& c = config_state.device;
    c.display_class =
        display_class_of(find_device_record(display_table, display_count, c.display_device));
    // The id is passed by value, so the call may clear c.input_device while still using it.
    store_input_device(c, c.input_device);

    uint8_t out[CONFIG_FILE_SIZE] = {};
    put_le_u16(out, static_cast<uint16_t>(c.display_device));
    put_le_u16(out + 2, static_cast<uint16_t>(c.display_class));
    put_le_u16(out + 4, static_cast<uint16_t>(c.input_device));
    out[6] = c.pointer_kind;
    out[7] = c.low_resolution_arcs;
    out[8] = c.linetypes_enabled;
    out[9] = c.shape_text_enabled;
    out[10] = c.area_fills_enabled;
    out[11] = c.file_filter;
    out[12] = c.file_management;
    put_le_u16(out + 13, c.adi_interrupt);
    put_le_u16(out + 15, c.adi_options);
    out[17] = c.many_drawings;
    out[18] = c.start_with_last_view;
    out[19] = c.env_confirmed;
    out[20] = c.dark_on_light;
    char path[PROGRAM_FILE_PATH_SIZE];
    program_file_path(path, "VIRDADEV.CFG");
    return dos::replace_file(path, out, CONFIG_FILE_SIZE) == dos::OK;
}

// r must hold PLOT_PRINT_RECORD_SIZE bytes. Numbers are stored byte by byte at fixed offsets, many
// of them odd, so the layout does not depend on a struct's padding.
void build_plot_record(uint8_t* r) {
    std::memset(r, 0, PLOT_PRINT_RECORD_SIZE);
    r[10] = 1;
    put_le_f64(r + 11, 1.0);
    put_le_f64(r + 19, 1.0);
    put_le_f64(r + 43, 10.5);
    put_le_f64(r + 51, 8.0);
    put_le_u16(r + 77, 1016);
    put_le_u16(r + 79, 1016);
    put_le_f64(r + 90, 0.01);
    put_le_u16(r + 117, 1);
    // Seven words numbered 1 to 7 fill bytes 120 to 133; the last, with i = 6, goes to offset 132.
    for (int i = 0; i < 7; ++i) put_le_u16(r + 120 + 2 * i, static_cast<uint16_t>(i + 1));
}

// Uses the plot record's offsets, but 8.0 and 10.5 change places, and byte 10, the value at 90 and
// the words from 120 stay zero.
void build_print_record(uint8_t* r) {
    std::memset(r, 0, PLOT_PRINT_RECORD_SIZE);
    put_le_f64(r + 11, 1.0);
    put_le_f64(r + 19, 1.0);
    put_le_f64(r + 43, 8.0);
    put_le_f64(r + 51, 10.5);
    put_le_u16(r + 77, 120);
    put_le_u16(r + 79, 72);
    put_le_u16(r + 117, 1);
}

void write_plot_print_files() {
    // One buffer serves both records; each builder clears it first, so no plot values remain in
    // the print record.
    uint8_t record[PLOT_PRINT_RECORD_SIZE];
    build_plot_record(record);
    write_pair("VIRDAPLA.CFG", "VIRDAPLB.CFG", record);
    build_print_record(record);
    write_pair("VIRDAPRA.CFG", "VIRDAPRB.CFG", record);
}

}  // namespace virda

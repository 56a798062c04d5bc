#pragma once
// Every setting of the program, as stored in the 21-byte VIRDADEV.CFG, with the defaults
// and the rules by which the chosen input device is stored.
#include <cstdint>

namespace virda {

// The configured pointing device.
enum PointerKind : uint8_t {
    POINTER_MOUSE = 0,
    POINTER_DIGITIZER = 1,
    POINTER_TABLET_COM1 = 2,
    POINTER_TABLET_COM2 = 3,
};

// Input-device ids of the catalogue that the program handles itself (pointer kinds 0-3).
constexpr int16_t INPUT_ID_KIT_MOUSE = -99, INPUT_ID_DIGITIZER = -98, INPUT_ID_TABLET_COM1 = -97,
                  INPUT_ID_TABLET_COM2 = -96;

constexpr int CONFIG_FILE_SIZE = 21;

// Fields in file order (offsets in the comments).
struct DeviceConfig {
    int16_t display_device = 0;            // 0: id of the display record of VIRDA.DEV
    int16_t display_class = 2;             // 2: 1 when the display has fewer than 3 colours
    int16_t input_device = 0;              // 4: kit mouse device id, 0 for the program's own kinds
    uint8_t pointer_kind = POINTER_MOUSE;  // 6
    uint8_t low_resolution_arcs = 0;       // 7
    uint8_t linetypes_enabled = 0;         // 8
    uint8_t shape_text_enabled = 0;        // 9
    uint8_t area_fills_enabled = 0;        // 10
    uint8_t file_filter = 0;               // 11: 0 drawings, 1 slides, 2 both
    uint8_t file_management = 1;           // 12
    uint16_t adi_interrupt = 0x7A;         // 13
    uint16_t adi_options = 0x8077;         // 15
    uint8_t many_drawings = 0;             // 17
    uint8_t start_with_last_view = 0;      // 18
    uint8_t env_confirmed = 1;             // 19
    uint8_t dark_on_light = 0;             // 20
};

constexpr uint8_t ATTR_HIGHLIGHT_COLOUR = 0x1E;      // yellow on blue
constexpr uint8_t ATTR_HIGHLIGHT_MONOCHROME = 0x70;  // black on light grey

// The configuration subsystem's state: the settings and the cursor-bar attribute they give.
struct ConfigState {
    DeviceConfig device;
    uint8_t attr_highlight = ATTR_HIGHLIGHT_COLOUR;
};

extern ConfigState config_state;
void reset_config_state();
// The configuration subsystem as a whole: this record, the device catalogue and the menu.
void reset_config();

// The default settings; also makes C: (3) the current drive.
void set_defaults();

// Stores a chosen input-device id: the program's own ids become pointer kinds 0-3 with
// input_device 0; any other nonzero id is kept with pointer kind 0; 0 leaves the pointer
// kind as it was.
void store_input_device(DeviceConfig& config, int16_t chosen_id);
// The input-device id the menu shows for the stored settings.
int16_t shown_input_device(const DeviceConfig& config);

}  // namespace virda

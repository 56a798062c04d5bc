#pragma once
// VIRDADEV.CFG for tests: the 21 bytes of the default settings (display class 2, mouse, file
// management on, the ADI interrupt 7A and options 8077, the environment confirmed), with
// the fields a test sets otherwise.
#include <cstdint>
#include <vector>

namespace virda::test {

struct ConfigBytes {
    uint16_t display_device = 0;  // bytes 0-1
    uint16_t display_class = 2;   // 2-3
    uint16_t input_device = 0;    // 4-5
    uint8_t pointer_kind = 0;     // 6
    uint8_t low_resolution_arcs = 0, linetypes_enabled = 0, shape_text_enabled = 0,
            area_fills_enabled = 0;  // 7-10
    uint8_t file_filter = 0;         // 11
    uint8_t file_management = 1;     // 12
    uint16_t adi_interrupt = 0x7A;   // 13-14
    uint16_t adi_options = 0x8077;   // 15-16
    uint8_t many_drawings = 0, start_with_last_view = 0, env_confirmed = 1,
            dark_on_light = 0;  // 17-20
};

std::vector<uint8_t> default_config_bytes(const ConfigBytes& c = {});

}  // namespace virda::test

#include "support/default_config.h"

namespace virda::test {

std::vector<uint8_t> default_config_bytes(const ConfigBytes& c) {
    // Written out here rather than by the program's writer, so that a test of the writer
    // has something independent to compare with.
    auto lo = [](uint16_t v) { return uint8_t(v & 0xFF); };
    auto hi = [](uint16_t v) { return uint8_t(v >> 8); };
    return {lo(c.display_device),   hi(c.display_device),  lo(c.display_class),
            hi(c.display_class),    lo(c.input_device),    hi(c.input_device),
            c.pointer_kind,         c.low_resolution_arcs, c.linetypes_enabled,
            c.shape_text_enabled,   c.area_fills_enabled,  c.file_filter,
            c.file_management,      lo(c.adi_interrupt),   hi(c.adi_interrupt),
            lo(c.adi_options),      hi(c.adi_options),     c.many_drawings,
            c.start_with_last_view, c.env_confirmed,       c.dark_on_light};
}

}  // namespace virda::test

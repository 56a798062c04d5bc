/*
 * Turns AutoCAD colour numbers into palette indexes by the display state's flags, read at each
 * call, unless the program variant keeps the numbers.
 */
#include "dwg/colours.h"

#include "display/display_state.h"
#include "platform/program.h"

namespace virda {

namespace {

// Display colours of AutoCAD colours 1 to 14 (index 0 unused).
constexpr uint8_t COLOUR_TABLE[15] = {7, 12, 14, 10, 11, 9, 13, 15, 8, 4, 6, 2, 3, 1, 5};

}  // namespace

void map_acad_colour(uint16_t& colour) {
    const bool dark = display_state.dark_on_light;
    if (display_state.monochrome) {
        if (dark)
            colour = 0;
        else
            colour = (colour == 4 || colour == 5) ? 9 : 7;
        return;
    }
    if (colour == 7) {
        colour = dark ? 0 : 15;
    } else if (colour >= 1 && colour <= 14) {
        // 7 is taken above, so its table entry is not read here; 1 gives 12.
        colour = COLOUR_TABLE[colour];
    } else {
        // 0 and everything from 15 up land here: 200 gives 7, or 15 with dark_on_light.
        colour = dark ? 15 : 7;
    }
}

bool keeps_acad_colour_numbers() {
    return platform::variant() == platform::Variant::virdaadi;
}

uint16_t reader_colour(uint16_t acad_colour) {
    if (keeps_acad_colour_numbers()) return acad_colour;
    // Mapped in place, but on this function's own copy.
    map_acad_colour(acad_colour);
    return acad_colour;
}

int default_pen_colour() {
    return display_state.dark_on_light ? 0 : 7;
}

}  // namespace virda

#include "display/display_ops.h"

#include "display/kit/kit_ops.h"

namespace virda {

namespace {

int no_graphics_init(int) {
    return 0;
}
void no_entity_pen(int) {}

}  // namespace

DisplayOps display_ops = kit_display_ops();

void select_display_ops(platform::Variant variant) {
    display_ops = kit_display_ops();
    if (variant == platform::Variant::virdaadi) {
        // Until display/adi/ gives virdaadi its own table, it draws through the kit with the
        // two ADI rules already in place: the driver is opened when viewing starts (not at
        // start-up), and a line carries its colour, so no entity sets the pen.
        display_ops.init_graphics = no_graphics_init;
        display_ops.entity_pen = no_entity_pen;
    }
}

void leave_graphics_mode() {
    display_ops.set_display(0);
}

}  // namespace virda

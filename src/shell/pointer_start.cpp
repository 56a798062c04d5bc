/*
 * Starts and releases the pointing device that config_state.device names, with the display's mouse
 * as the fallback for other kinds.
 */
#include "shell/pointer_start.h"

#include "config/device_config.h"
#include "config/pointer.h"
#include "display/display_ops.h"
#include "shell/start_up.h"

namespace virda {

void start_pointer_device() {
    switch (config_state.device.pointer_kind) {
        case POINTER_DIGITIZER:
            digitizer_open();
            pointer_set_divisors(10, 10);
            break;
        case POINTER_TABLET_COM1:
        case POINTER_TABLET_COM2:
            // Both tablet kinds share this call: the argument is the kind's value less 1, so it
            // depends on how those constants are numbered.
            tablet_open(config_state.device.pointer_kind - 1);
            pointer_set_divisors(10, 10);
            break;
        default:
            display_ops.start_mouse(config_state.device.input_device);
            display_ops.scale_mouse(24, 16);
            break;
    }
}

// Installed as shell.release_pointer, so the normal exit and the fatal endings both reach it
// through restore_text_screen.
void release_pointer_device() {
    const DeviceConfig& c = config_state.device;
    if (c.pointer_kind == POINTER_DIGITIZER) {
        if (!start_up.started_from_acad) digitizer_close();
    } else if (c.input_device != 0) {
        display_ops.stop_mouse();
    }
}

}  // namespace virda

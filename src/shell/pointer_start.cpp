#include "shell/pointer_start.h"

#include "config/device_config.h"
#include "display/display_ops.h"
#include "platform/interrupts.h"
#include "services/messages.h"
#include "shell/start_up.h"

namespace virda {

void digitizer_open() {
    if (!irq::get_vector(DIGITIZER_INTERRUPT))
        fatal_error("ADI digitizer driver not found at interrupt 0x79");
    irq::Registers regs;
    regs.ax = 1;
    regs.bx = 1;
    irq::call(DIGITIZER_INTERRUPT, regs);
    if (regs.ax == 0) fatal_error("Unsuccessful ADI digitizer initialization");
    config_state.device.pointer_kind = POINTER_DIGITIZER;
}

void digitizer_close() {
    irq::Registers regs;
    regs.ax = 2;
    irq::call(DIGITIZER_INTERRUPT, regs);
}

void start_pointer_device() {
    switch (config_state.device.pointer_kind) {
        case POINTER_DIGITIZER:
            digitizer_open();
            // Divisors (10, 10) are set here once pointer input exists.
            break;
        case POINTER_TABLET_COM1:
        case POINTER_TABLET_COM2:
            // The serial tablet needs the UART, which is not there yet: it cannot answer.
            fatal_error("Error initializing tablet.  Check connections.");
        default:
            display_ops.start_mouse(config_state.device.input_device);
            display_ops.scale_mouse(24, 16);
            break;
    }
}

void release_pointer_device() {
    const DeviceConfig& c = config_state.device;
    if (c.pointer_kind == POINTER_DIGITIZER) {
        if (!start_up.started_from_acad) digitizer_close();
    } else if (c.input_device != 0) {
        display_ops.stop_mouse();
    }
}

}  // namespace virda

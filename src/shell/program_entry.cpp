#include "shell/program_entry.h"

#include "config/device_config.h"
#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/program.h"
#include "render/draw_ops.h"
#include "render/render_state.h"
#include "render/shx_font.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "shell/file_manager_passes.h"
#include "shell/pointer_start.h"
#include "shell/program_state.h"
#include "shell/start_up.h"

namespace virda {

namespace {

constexpr int BREAK_INTERRUPT = 0x23;

void break_hook(irq::Registers&) {
    shell.break_requested = 1;
}

// Normal end: the text screen as at start, then the Ctrl-Break vector put back.
int leave_program(int status) {
    restore_text_screen();
    irq::set_vector(BREAK_INTERRUPT, shell.saved_break_vector);
    return status;
}

}  // namespace

int program_main(int argc, char** argv) {
    reset_program_state();
    shell.program_path = argc > 0 ? argv[0] : "";
    shell.graphics_active = 0;
    // Critical errors need no handler: a failing DOS call returns its error to the caller.
    shell.saved_break_vector = irq::get_vector(BREAK_INTERRUPT);
    irq::set_vector(BREAK_INTERRUPT, break_hook);
    shell.saved_cursor_shape = bios::get_cursor_shape();
    compute_program_dir(shell.program_path, shell.program_dir, sizeof shell.program_dir);

    read_switches_and_config(argc, argv);
    set_up_swap_memory();
    // virdaadi's back-end selects nothing here: its resident driver is located when viewing
    // starts, at the configured interrupt.
    display_ops.init_graphics(-config_state.device.display_device);
    adi_state.adi_interrupt = config_state.device.adi_interrupt;
    adi_state.adi_options = config_state.device.adi_options;
    adi_state.started_from_acad = start_up.started_from_acad != 0;
    start_pointer_device();
    shell.current_drive = static_cast<uint8_t>(dos::get_drive() + 1);
    // Here the per-viewport layer states are marked absent, once the viewer keeps them.
    const DeviceConfig& cfg = config_state.device;
    set_render_settings(cfg.linetypes_enabled, cfg.shape_text_enabled, cfg.area_fills_enabled,
                        cfg.low_resolution_arcs);
    init_draw_ops();

    if (view_command_line_file(argc, argv)) return leave_program(0);

    for (int i = 1; i < argc; ++i)
        if (take_drive_argument(argv[i])) break;

    run_file_manager(argc, argv);
    return leave_program(0);
}

}  // namespace virda

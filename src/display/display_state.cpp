/*
 * Holds the shared display facts and resets them together with the ADI state, the line output and
 * the operation table.
 */
#include "display/display_state.h"

#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "display/line.h"
#include "platform/program.h"

namespace virda {

DisplayState display_state;

void reset_display_state() {
    display_state = DisplayState{};
}

void reset_display() {
    reset_display_state();
    reset_adi_state();
    set_line_output(nullptr);
    select_display_ops(platform::variant());
}

}  // namespace virda

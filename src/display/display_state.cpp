#include "display/display_state.h"

#include "display/line.h"

namespace virda {

DisplayState display_state;

void reset_display_state() { display_state = DisplayState{}; }

void reset_display() {
    reset_display_state();
    set_line_output(nullptr);
}

}  // namespace virda

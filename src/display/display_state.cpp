#include "display/display_state.h"

namespace virda {

DisplayState display_state;

void reset_display_state() { display_state = DisplayState{}; }

}  // namespace virda

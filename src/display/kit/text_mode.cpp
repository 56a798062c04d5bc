/*
 * Returns to the text screen through the kit's mode 0.
 */
#include "display/kit/text_mode.h"

#include "platform/kit.h"

namespace virda {

void leave_graphics_mode() { kit::set_display(0); }

}  // namespace virda

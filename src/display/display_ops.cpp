#include "display/display_ops.h"

#include "display/adi/adi_display.h"
#include "display/kit/kit_ops.h"

namespace virda {

DisplayOps display_ops = kit_display_ops();

void select_display_ops(platform::Variant variant) {
    display_ops = variant == platform::Variant::virdaadi ? adi_display_ops() : kit_display_ops();
}

void leave_graphics_mode() {
    display_ops.set_display(0);
    // virdaadi closes its driver whenever the program goes back to the text screen for good.
    if (platform::variant() == platform::Variant::virdaadi) adi_close();
}

}  // namespace virda

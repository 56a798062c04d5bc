#include "viewer/pointer.h"

#include "config/device_config.h"
#include "display/display_ops.h"
#include "platform/bios.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace virda {

void pointer_poll(int16_t& x, int16_t& y, int16_t& event, bool clamp) {
    event = EVENT_NONE;
    if (config_state.device.pointer_kind != POINTER_MOUSE) return;
    int16_t mx = x, my = y, buttons = 0;
    display_ops.read_mouse(&mx, &my, &buttons);
    // The kit keeps the mouse within its own limits; clamping it here as well would put
    // (x, y) where the pointer is not, and every later poll would count that as motion.
    (void)clamp;
    const bool moved = mx != x || my != y;
    x = mx;
    y = my;
    if (buttons != 0)
        event = buttons;
    else if (moved)
        event = EVENT_MOVED;
}

void pointer_clamp(int16_t& x, int16_t& y) {
    const ViewerScreen& v = viewer_screen;
    const PortState port = display_ops.port_state(v.drawing_port);
    const int left = port.origin_x + v.drawing_area.left;
    const int right = port.origin_x + v.drawing_area.right;
    // virdaadi's drawing port counts y upwards: its rows are the screen's the other way up.
    const int row_a = screen_row_of(v.drawing_area.top),
              row_b = screen_row_of(v.drawing_area.bottom);
    const int top = row_a < row_b ? row_a : row_b;
    const int bottom = row_a < row_b ? row_b : row_a;
    if (x < left) x = static_cast<int16_t>(left);
    if (x > right) x = static_cast<int16_t>(right);
    if (y < top) y = static_cast<int16_t>(top - 2);
    if (y > bottom) y = static_cast<int16_t>(bottom);
}

void wait_pointer_released() {
    if (config_state.device.pointer_kind != POINTER_MOUSE) return;
    for (;;) {
        int16_t buttons = 0;
        display_ops.read_mouse(nullptr, nullptr, &buttons);
        if (buttons == 0) return;
        bios::idle();
    }
}

}  // namespace virda

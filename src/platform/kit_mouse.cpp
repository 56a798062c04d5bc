// The mouse: the kit's position is the truth; hosts report motion and buttons.
#include <algorithm>

#include "platform/kit.h"
#include "platform/kit_state.h"

namespace virda::kit {

namespace {

MouseState& mouse() {
    return state().mouse;
}

void clamp_position() {
    MouseState& m = mouse();
    m.x = std::clamp(m.x, m.left, m.right);
    m.y = std::clamp(m.y, m.top, m.bottom);
}

// Scaled motion keeps what is left over, so slow movements still add up.
int scaled(int delta, int* remainder) {
    const MouseState& m = mouse();
    const long total = static_cast<long>(delta) * m.scale_a + *remainder;
    const long whole = total / m.scale_b;
    *remainder = static_cast<int>(total - whole * m.scale_b);
    return static_cast<int>(std::clamp(whole, -65536L, 65536L));
}

}  // namespace

void reset_mouse() {
    MouseState& m = mouse();
    const Screen& sc = state().screen;
    m.left = 0;
    m.top = 0;
    m.right = sc.width - 1;
    m.bottom = sc.height - 1;
    m.x = sc.width / 2;
    m.y = sc.height / 2;
    m.remainder_x = m.remainder_y = 0;
    m.click = m.click_phase = 0;
    m.seen = true;
}

int start_mouse(int /*input_device_id*/) {
    MouseState& m = mouse();
    reset_mouse();
    m.started = true;
    m.show_level = -1;
    m.scale_a = m.scale_b = 1;
    return 0;
}

void stop_mouse() {
    mouse().started = false;
    mouse().show_level = -1;
}

// As with the mouse drivers of the time, shows beyond visible do not count: a run of shows
// followed by one hide leaves the pointer hidden by exactly one.
void hide_pointer() {
    MouseState& m = mouse();
    if (m.show_level > -32768) --m.show_level;
    note_drawing();
}

void show_pointer() {
    MouseState& m = mouse();
    if (m.show_level < 0) ++m.show_level;
    note_drawing();
}

bool pointer_visible() {
    return mouse().show_level >= 0;
}

void move_pointer(int16_t x, int16_t y) {
    mouse().x = x;
    mouse().y = y;
    clamp_position();
    if (pointer_visible()) note_drawing();
}

void limit_mouse(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MouseState& m = mouse();
    m.left = std::min(x1, x2);
    m.right = std::max(x1, x2);
    m.top = std::min(y1, y2);
    m.bottom = std::max(y1, y2);
    clamp_position();
}

void read_mouse(int16_t* x, int16_t* y, int16_t* buttons) {
    MouseState& m = mouse();
    m.seen = true;
    int b = m.held;
    if (m.click_phase == 1) {
        b |= m.click;
        m.click_phase = 2;
    } else if (m.click_phase == 2) {
        m.click_phase = 0;
        m.click = 0;
    }
    if (x) *x = static_cast<int16_t>(m.x);
    if (y) *y = static_cast<int16_t>(m.y);
    if (buttons) *buttons = static_cast<int16_t>(b & (MOUSE_PICK | MOUSE_SECOND));
}

void scale_mouse(int a, int b) {
    if (a <= 0 || b <= 0) return;
    MouseState& m = mouse();
    m.scale_a = a;
    m.scale_b = b;
    m.remainder_x = m.remainder_y = 0;
}

void host_mouse_moved_to(int x, int y) {
    MouseState& m = mouse();
    const int old_x = m.x, old_y = m.y;
    m.x = x;
    m.y = y;
    clamp_position();
    m.host_motion_x += m.x - old_x;
    m.host_motion_y += m.y - old_y;
    if (pointer_visible()) note_drawing();
}

void host_mouse_moved_by(int dx, int dy) {
    MouseState& m = mouse();
    const int old_x = m.x, old_y = m.y;
    m.x += scaled(dx, &m.remainder_x);
    m.y += scaled(dy, &m.remainder_y);
    clamp_position();
    m.host_motion_x += m.x - old_x;
    m.host_motion_y += m.y - old_y;
    if (pointer_visible()) note_drawing();
}

void host_mouse_buttons(int buttons) {
    MouseState& m = mouse();
    const int held = buttons & (MOUSE_PICK | MOUSE_SECOND);
    // A press released before the program read the mouse is kept as a click for its next
    // read, as a mouse driver counts presses: a quick click is not lost between two polls.
    const int released_unseen = m.seen ? 0 : m.held & ~held;
    if (held != m.held) m.seen = false;
    m.held = held;
    if (released_unseen) {
        m.click |= released_unseen;
        m.click_phase = 1;
    }
}

void host_mouse_click(int buttons) {
    MouseState& m = mouse();
    m.click = buttons & (MOUSE_PICK | MOUSE_SECOND);
    m.click_phase = m.click ? 1 : 0;
    if (m.click) m.seen = false;
}

void host_mouse_motion(long* dx, long* dy) {
    *dx = mouse().host_motion_x;
    *dy = mouse().host_motion_y;
}

bool host_mouse_seen() {
    return mouse().seen;
}

void pointer_position(int* x, int* y) {
    *x = mouse().x;
    *y = mouse().y;
}

}  // namespace virda::kit

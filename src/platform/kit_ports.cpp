// Ports, the pen and rectangle arithmetic.
#include <algorithm>

#include "platform/kit.h"
#include "platform/kit_state.h"

namespace virda::kit {

namespace {

// Saturates instead of wrapping: a pen at 32760 moved by 100 stops at 32767 rather than turning
// negative.
int16_t clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

// Takes its size from the screen, so the screen's dimensions must be set first. A screen of width
// 0 gives a clip with right -1, which is empty.
void init_port(Port* port) {
    if (!port) return;
    KitState& s = state();
    *port = Port{};
    port->width = static_cast<int16_t>(s.screen.width);
    port->height = static_cast<int16_t>(s.screen.height);
    port->clip = Rect{0, 0, static_cast<int16_t>(s.screen.width - 1),
                      static_cast<int16_t>(s.screen.height - 1)};
    // Without a loaded font the port follows whatever use_font loads later.
    port->font = s.font_loaded ? s.font_image : nullptr;
}

// Keeps the pointer, not a copy, so the port must outlive its time as the current one.
void set_port(Port* port) {
    if (port) state().port = port;
}

Port* current_port() {
    return state().port;
}

void get_port_state(Port* out) {
    if (out) *out = *state().port;
}

// Overwrites the current port's contents without switching ports; the font is copied as a pointer
// only.
void set_port_state(const Port* saved) {
    if (saved) *state().port = *saved;
}

void move_port_to(int16_t x, int16_t y) {
    state().port->origin_x = x;
    state().port->origin_y = y;
}

// Resets the clip to the whole new area, so a narrower clip_rect has to come afterwards. A 200 by
// 100 port gets 0, 0 to 199, 99.
void port_size(int16_t width, int16_t height) {
    Port* p = state().port;
    p->width = width;
    p->height = height;
    p->clip = Rect{0, 0, clamp16(width - 1), clamp16(height - 1)};
}

// Given relative to the port's origin; port_clip adds the origin and cuts the result to the
// screen.
void clip_rect(const Rect* r) {
    if (r) state().port->clip = *r;
}

void move_to(int16_t x, int16_t y) {
    state().port->pen_x = x;
    state().port->pen_y = y;
}

void move_rel(int16_t dx, int16_t dy) {
    Port* p = state().port;
    move_to(clamp16(p->pen_x + dx), clamp16(p->pen_y + dy));
}

int16_t pen_x() {
    return state().port->pen_x;
}
int16_t pen_y() {
    return state().port->pen_y;
}
void pen_color(int colour) {
    state().port->pen_colour = static_cast<uint8_t>(colour);
}
void back_color(int colour) {
    state().port->back_colour = static_cast<uint8_t>(colour);
}

void raster_op(int mode) {
    if (mode >= 0 && mode <= 7) state().port->write_mode = static_cast<uint8_t>(mode);
}

void set_rect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (r) *r = Rect{left, top, right, bottom};
}

void set_point(Point* p, int16_t x, int16_t y) {
    if (p) *p = Point{x, y};
}

int point_in_rect(const Point* p, const Rect* r) {
    if (!p || !r) return 0;
    return p->x >= r->left && p->x <= r->right && p->y >= r->top && p->y <= r->bottom;
}

// Edges are inclusive, so spans 0 to 10 and 10 to 20 overlap in one column. Without overlap, out
// gets an empty rectangle; if a or b is null, it is left untouched.
int rects_overlap(const Rect* a, const Rect* b, Rect* out) {
    if (!a || !b) return 0;
    const Rect i{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    const bool overlap = i.left <= i.right && i.top <= i.bottom;
    if (out) *out = overlap ? i : Rect{0, 0, -1, -1};
    return overlap;
}

}  // namespace virda::kit

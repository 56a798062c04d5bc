/*
 * Fills the display operation table from the graphics kit. Operations whose signatures already fit
 * go in as the kit's own functions; the others pass through thin wrappers that copy rectangles,
 * points and port records between the two sets of types. Callers name a port by its slot, which is
 * turned into a record's address here, and drawing then acts on the port last made current.
 * Helpers outside the table draw solid lines and chains, find a mode by size and give out a port's
 * record.
 */
#include "display/kit/kit_ops.h"

#include <algorithm>

#include "platform/kit.h"

namespace virda {

namespace {

// The kit keeps a pointer to the current port, so the records stay in one place.
kit::Port kit_ports[PORT_COUNT];

// The two rectangle types have the same fields; the kit's is filled in here.
kit::Rect to_kit(const Rect* r) {
    return kit::Rect{r->left, r->top, r->right, r->bottom};
}
Rect from_kit(const kit::Rect& r) {
    return Rect{r.left, r.top, r.right, r.bottom};
}

PortState state_of(const kit::Port& p) {
    PortState s;
    s.origin_x = p.origin_x;
    s.origin_y = p.origin_y;
    s.width = p.width;
    s.height = p.height;
    s.clip = from_kit(p.clip);
    s.pen_x = p.pen_x;
    s.pen_y = p.pen_y;
    s.pen_colour = p.pen_colour;
    s.back_colour = p.back_colour;
    // WriteMode uses the kit's own numbers, so the value passes through unchanged here, in
    // kit_state_of and in raster_op.
    s.write_mode = static_cast<WriteMode>(p.write_mode);
    s.font = p.font;
    return s;
}

// The inverse of state_of. Both must copy the same fields, or a port read with get_port_state and
// put back with set_port_state would lose the missing one.
kit::Port kit_state_of(const PortState& s) {
    kit::Port p;
    p.origin_x = s.origin_x;
    p.origin_y = s.origin_y;
    p.width = s.width;
    p.height = s.height;
    p.clip = to_kit(&s.clip);
    p.pen_x = s.pen_x;
    p.pen_y = s.pen_y;
    p.pen_colour = s.pen_colour;
    p.back_colour = s.back_colour;
    p.write_mode = static_cast<uint8_t>(s.write_mode);
    p.font = s.font;
    return p;
}

void screen_rect(Rect* r) {
    kit::Rect k;
    kit::screen_rect(&k);
    *r = from_kit(k);
}

void raster_op(WriteMode mode) {
    kit::raster_op(static_cast<int>(mode));
}

void set_rect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    kit::Rect k;
    kit::set_rect(&k, left, top, right, bottom);
    *r = from_kit(k);
}

void set_point(Point* p, int16_t x, int16_t y) {
    kit::Point k;
    kit::set_point(&k, x, y);
    *p = Point{k.x, k.y};
}

int point_in_rect(const Point* p, const Rect* r) {
    const kit::Point k{p->x, p->y};
    const kit::Rect kr = to_kit(r);
    return kit::point_in_rect(&k, &kr);
}

int rects_overlap(const Rect* a, const Rect* b, Rect* out) {
    const kit::Rect ka = to_kit(a), kb = to_kit(b);
    // Starts from the caller's rectangle, so whatever the kit leaves unwritten comes back as it
    // was. `out` may be null, and it may be the same rectangle as `a` or `b`, because the kit
    // works on copies.
    kit::Rect ko = out ? to_kit(out) : kit::Rect{0, 0, 0, 0};
    const int overlap = kit::rects_overlap(&ka, &kb, &ko);
    if (out) *out = from_kit(ko);
    return overlap;
}

// The wrappers share the kit functions' names; the kit:: qualifier is what keeps them from calling
// themselves.
#define VIRDA_KIT_RECT_OP(name)        \
    void name(const Rect* r) {         \
        const kit::Rect k = to_kit(r); \
        kit::name(&k);                 \
    }
VIRDA_KIT_RECT_OP(clip_rect)
VIRDA_KIT_RECT_OP(erase_rect)
VIRDA_KIT_RECT_OP(paint_rect)
VIRDA_KIT_RECT_OP(frame_rect)
VIRDA_KIT_RECT_OP(invert_rect)
#undef VIRDA_KIT_RECT_OP

void clear_rect(const Rect* r, int colour) {
    // Has to come before erase_rect, which fills with the background colour; the colour remains
    // the port's background afterwards.
    kit::back_color(colour);
    erase_rect(r);
}

void frame_round_rect(const Rect* r, int width, int height) {
    const kit::Rect k = to_kit(r);
    kit::frame_round_rect(&k, width, height);
}

void invert_round_rect(const Rect* r, int width, int height) {
    const kit::Rect k = to_kit(r);
    kit::invert_round_rect(&k, width, height);
}

long image_size(const Rect* r) {
    const kit::Rect k = to_kit(r);
    return kit::image_size(&k);
}

void save_image(const Rect* r, void* buffer) {
    const kit::Rect k = to_kit(r);
    kit::save_image(&k, buffer);
}

void restore_image(const Rect* r, const void* buffer) {
    const kit::Rect k = to_kit(r);
    kit::restore_image(&k, buffer);
}

// The kit's own start-up port, when current_port found it current: none of our slots.
kit::Port* outside_port = nullptr;
constexpr uint8_t OUTSIDE_SLOT = 0xFF;

// The outside slot is tested first because kit_port wraps the number: 255 % 8 would give slot 7, a
// port of ours.
kit::Port* record_of(Port port) {
    return port.slot == OUTSIDE_SLOT ? outside_port : kit_port(port);
}

void init_port(Port port) {
    kit::init_port(record_of(port));
}
void set_port(Port port) {
    kit::set_port(record_of(port));
}

// Finds the slot by comparing addresses. A port that is not in the array is remembered in
// outside_port, so that a caller can keep the handle and make that port current again with
// set_port. There is one such memory: a later outside port takes the place of the earlier one.
Port current_port() {
    kit::Port* p = kit::current_port();
    for (int i = 0; i < PORT_COUNT; ++i)
        if (p == &kit_ports[i]) return Port{static_cast<uint8_t>(i)};
    outside_port = p;
    return Port{OUTSIDE_SLOT};
}

void get_port_state(PortState* out) {
    kit::Port p;
    kit::get_port_state(&p);
    *out = state_of(p);
}

void set_port_state(const PortState* state) {
    const kit::Port p = kit_state_of(*state);
    kit::set_port_state(&p);
}

PortState port_state(Port port) {
    const kit::Port* p = record_of(port);
    // The record is null only for the outside slot before current_port has met such a port; the
    // default state is returned then.
    return p ? state_of(*p) : PortState{};
}

// A constant expression, so the table is complete before display_ops copies it during its own
// initialisation in another source file. The entries must keep the order of DisplayOps' members,
// and one left out would be a null pointer that fails only when called.
constexpr DisplayOps KIT_OPS = {
    .init_graphics = kit::init_graphics,
    .set_display = kit::set_display,
    .screen_rect = screen_rect,
    .colour_mask = kit::colour_mask,
    .device_resolution = kit::device_resolution,
    .pen_color = kit::pen_color,
    .back_color = kit::back_color,
    .raster_op = raster_op,
    .entity_pen = kit::pen_color,
    .set_rect = set_rect,
    .set_point = set_point,
    .point_in_rect = point_in_rect,
    .rects_overlap = rects_overlap,
    .clip_rect = clip_rect,
    .erase_rect = erase_rect,
    .clear_rect = clear_rect,
    .paint_rect = paint_rect,
    .frame_rect = frame_rect,
    .invert_rect = invert_rect,
    .frame_round_rect = frame_round_rect,
    .invert_round_rect = invert_round_rect,
    .move_to = kit::move_to,
    .line_to = kit::line_to,
    .pen_x = kit::pen_x,
    .solid_line = kit_solid_line,
    .draw_string = kit::draw_string,
    .char_width = kit::char_width,
    .use_font = kit::use_font,
    .image_size = image_size,
    .save_image = save_image,
    .restore_image = restore_image,
    .init_port = init_port,
    .set_port = set_port,
    .current_port = current_port,
    .get_port_state = get_port_state,
    .set_port_state = set_port_state,
    .port_state = port_state,
    .move_port_to = kit::move_port_to,
    .port_size = kit::port_size,
    .start_mouse = kit::start_mouse,
    .stop_mouse = kit::stop_mouse,
    .hide_pointer = kit::hide_pointer,
    .show_pointer = kit::show_pointer,
    .move_pointer = kit::move_pointer,
    .limit_mouse = kit::limit_mouse,
    .read_mouse = kit::read_mouse,
    .scale_mouse = kit::scale_mouse,
};

}  // namespace

// The colour is ignored, as kit::line takes none.
void kit_solid_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t) {
    kit::line(x1, y1, x2, y2);
}

void kit_solid_chain(const LinePoint* points, int count) {
    // In pieces through a buffer of the kit's points, each piece starting where the last
    // ended, so that every line is drawn once and in order.
    constexpr int PIECE = 128;
    kit::Point piece[PIECE];
    // Steps by 127 so that neighbouring pieces share a point. 300 points go out as 0 to 127, 127
    // to 254 and 254 to 299; a count of 0 or 1 draws nothing.
    for (int from = 0; from + 1 < count; from += PIECE - 1) {
        const int k = std::min(PIECE, count - from);
        for (int i = 0; i < k; ++i)
            piece[i] = kit::Point{static_cast<int16_t>(points[from + i].x),
                                  static_cast<int16_t>(points[from + i].y)};
        kit::polyline(piece, k);
    }
}

const DisplayOps& kit_display_ops() {
    return KIT_OPS;
}

int kit_display_for_size(int width, int height) {
    for (int id = 1; id < 64; ++id) {
        // The id is compared too, so a record returned for an id that is not its own does not
        // count. The lowest matching id wins.
        const kit::Mode& m = kit::mode_for_display(id);
        if (m.id == id && m.width == width && m.height == height) return id;
    }
    return 0;
}

kit::Port* kit_port(Port port) {
    // The modulo keeps the index inside the array: slot 8 gives slot 0's record.
    return &kit_ports[port.slot % PORT_COUNT];
}

}  // namespace virda

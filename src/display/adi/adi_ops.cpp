// virdaadi's display operation table: the drawing goes to the ADI driver, with the callers'
// screen coordinates (y downwards, in ports) turned into the driver's (y upwards); the
// pointer, the ports, the rectangle arithmetic and exclusive-or drawing stay with the kit.
#include <cstring>

#include "display/adi/adi_display.h"
#include "display/kit/kit_ops.h"

namespace virda {
namespace {

const DisplayOps& kit() {
    return kit_display_ops();
}

PortState current() {
    PortState s;
    kit().get_port_state(&s);
    return s;
}

int16_t screen_x(const PortState& s, int x) {
    return static_cast<int16_t>(s.origin_x + x);
}
// The driver's y of a port row.
int16_t driver_y(const PortState& s, int y) {
    return static_cast<int16_t>(adi_word(10) - (s.origin_y + y));
}

int cell_width() {
    return adi_word(44) ? adi_word(44) : 8;
}
int cell_height() {
    return adi_word(46) ? adi_word(46) : 14;
}

int init_graphics(int) {
    return 0;  // the driver is opened when viewing starts
}

void set_display(int mode) {
    if (mode == 0x100) {
        adi_open(adi_state.adi_interrupt, adi_state.adi_options);
        adi_enter_graphics();
        return;
    }
    if (adi_state.packet_entry_known) adi_leave_graphics();
    kit().set_display(0);  // the text screen again, as the video mode switch gives it
}

void screen_rect(Rect* r) {
    *r = Rect{0, 0, static_cast<int16_t>(adi_word(8)), static_cast<int16_t>(adi_word(10))};
}

void device_resolution(int* x, int* y) {
    *x = adi_word(24) ? adi_word(24) : 1;
    *y = adi_word(26) ? adi_word(26) : 1;
}

void no_entity_pen(int) {}

void fill(const Rect* r, int colour) {
    const PortState s = current();
    if (s.write_mode == WriteMode::exclusive_or) {
        kit().paint_rect(r);
        return;
    }
    Rect c;
    if (!kit().rects_overlap(r, &s.clip, &c)) return;
    adi_fill_rect(screen_x(s, c.left), driver_y(s, c.bottom), screen_x(s, c.right),
                  driver_y(s, c.top), adi_interface_colour(colour));
}

void erase_rect(const Rect* r) {
    fill(r, current().back_colour);
}
void clear_rect(const Rect* r, int colour) {
    kit().back_color(colour);
    fill(r, colour);
}
void paint_rect(const Rect* r) {
    fill(r, current().pen_colour);
}

void ui_line(const PortState& s, int x1, int y1, int x2, int y2) {
    adi_ui_line(screen_x(s, x1), driver_y(s, y1), screen_x(s, x2), driver_y(s, y2),
                adi_interface_colour(s.pen_colour));
}

void frame_rect(const Rect* r) {
    const PortState s = current();
    if (s.write_mode == WriteMode::exclusive_or) {
        kit().frame_rect(r);
        return;
    }
    ui_line(s, r->left, r->top, r->right, r->top);
    ui_line(s, r->right, r->top, r->right, r->bottom);
    ui_line(s, r->right, r->bottom, r->left, r->bottom);
    ui_line(s, r->left, r->bottom, r->left, r->top);
}

void line_to(int16_t x, int16_t y) {
    const PortState s = current();
    if (s.write_mode == WriteMode::exclusive_or) {
        kit().line_to(x, y);
        return;
    }
    ui_line(s, s.pen_x, s.pen_y, x, y);
    kit().move_to(x, y);
}

// Texts go into the driver's cells: the cell row holding the pen's baseline.
void draw_string(const char* text) {
    const PortState s = current();
    const int x = s.origin_x + s.pen_x, y = s.origin_y + s.pen_y - 1;
    const int column = x / cell_width(), row = (y < 0 ? 0 : y) / cell_height();
    adi_text(column, row, 0, text, adi_interface_colour(s.back_colour),
             adi_interface_colour(s.pen_colour));
    kit().move_to(
        static_cast<int16_t>(s.pen_x + static_cast<int>(std::strlen(text)) * cell_width()),
        s.pen_y);
}

int char_width(int) {
    return cell_width();
}

// One screen area at a time, held by the back-end, so the caller's buffer is not needed;
// 0 when the driver cannot save areas (the viewer then draws the screen again).
long image_size(const Rect*) {
    return adi_capability(30, 5) ? 1 : 0;
}
void save_image(const Rect* r, void*) {
    const PortState s = current();
    adi_save_area(screen_x(s, r->left), driver_y(s, r->bottom), screen_x(s, r->right),
                  driver_y(s, r->top));
}
void restore_image(const Rect*, const void*) {
    adi_restore_area();
}

void show_pointer() {
    if (!adi_capability(30, 7)) {
        kit().show_pointer();
        return;
    }
    adi_show_pointer(adi_state.pointer_x, static_cast<int16_t>(adi_word(10) - adi_state.pointer_y));
    adi_state.pointer_on = true;
}
void hide_pointer() {
    if (!adi_capability(30, 7)) {
        kit().hide_pointer();
        return;
    }
    if (adi_state.pointer_on) adi_hide_pointer();
    adi_state.pointer_on = false;
}
void move_pointer(int16_t x, int16_t y) {
    kit().move_pointer(x, y);
    adi_state.pointer_x = x;
    adi_state.pointer_y = y;
    if (adi_state.pointer_on) adi_show_pointer(x, static_cast<int16_t>(adi_word(10) - y));
}

DisplayOps make_table() {
    DisplayOps t = kit_display_ops();
    t.init_graphics = init_graphics;
    t.set_display = set_display;
    t.screen_rect = screen_rect;
    t.device_resolution = device_resolution;
    t.entity_pen = no_entity_pen;
    t.erase_rect = erase_rect;
    t.clear_rect = clear_rect;
    t.paint_rect = paint_rect;
    t.frame_rect = frame_rect;
    t.line_to = line_to;
    t.solid_line = adi_line;
    t.draw_string = draw_string;
    t.char_width = char_width;
    t.image_size = image_size;
    t.save_image = save_image;
    t.restore_image = restore_image;
    t.show_pointer = show_pointer;
    t.hide_pointer = hide_pointer;
    t.move_pointer = move_pointer;
    return t;
}

}  // namespace

const DisplayOps& adi_display_ops() {
    static const DisplayOps table = make_table();
    return table;
}

}  // namespace virda

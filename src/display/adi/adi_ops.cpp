// virdaadi's display operation table: the drawing goes to the ADI driver, with the callers'
// screen coordinates (y downwards, in ports) turned into the driver's (y upwards); the
// pointer, the ports and the rectangle arithmetic stay with the kit. The viewer's drawing
// port is the driver's graphics area in the driver's own coordinates, y upwards, so that
// viewport rectangles, lines and fills agree; exclusive-or drawing goes to the driver as
// lines of colour -1.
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

bool in_graphics_port() {
    return adi_state.graphics_port >= 0 && kit().current_port().slot == adi_state.graphics_port;
}

int16_t screen_x(const PortState& s, int x) {
    return static_cast<int16_t>(s.origin_x + x);
}
// The driver's y of a port row; in the graphics port the row is the driver's y already.
int16_t driver_y(const PortState& s, int y) {
    if (in_graphics_port()) return static_cast<int16_t>(s.origin_y + y);
    return adi_screen_row(s.origin_y + y);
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
    if (s.write_mode == WriteMode::exclusive_or && !in_graphics_port()) {
        kit().paint_rect(r);
        return;
    }
    Rect c;
    if (!kit().rects_overlap(r, &s.clip, &c)) return;
    const int16_t y1 = driver_y(s, c.bottom), y2 = driver_y(s, c.top);
    adi_fill_rect(screen_x(s, c.left), y1 < y2 ? y1 : y2, screen_x(s, c.right), y1 < y2 ? y2 : y1,
                  adi_interface_colour(colour));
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

// Exclusive-or lines are the driver's lines of colour -1, drawn again to take them away.
void ui_line(const PortState& s, int x1, int y1, int x2, int y2) {
    if (s.write_mode == WriteMode::exclusive_or) {
        adi_line(screen_x(s, x1), driver_y(s, y1), screen_x(s, x2), driver_y(s, y2), -1);
        return;
    }
    adi_ui_line(screen_x(s, x1), driver_y(s, y1), screen_x(s, x2), driver_y(s, y2),
                adi_interface_colour(s.pen_colour));
}

void frame_rect(const Rect* r) {
    const PortState s = current();
    if (s.write_mode == WriteMode::exclusive_or) {
        // Corners once each, so that drawing the frame again takes all of it away.
        const int top = r->top < r->bottom ? r->top : r->bottom;
        const int bottom = r->top < r->bottom ? r->bottom : r->top;
        ui_line(s, r->left, top, r->right, top);
        if (bottom > top) ui_line(s, r->left, bottom, r->right, bottom);
        if (bottom - top > 1) {
            ui_line(s, r->left, top + 1, r->left, bottom - 1);
            if (r->right != r->left) ui_line(s, r->right, top + 1, r->right, bottom - 1);
        }
        return;
    }
    ui_line(s, r->left, r->top, r->right, r->top);
    ui_line(s, r->right, r->top, r->right, r->bottom);
    ui_line(s, r->right, r->bottom, r->left, r->bottom);
    ui_line(s, r->left, r->bottom, r->left, r->top);
}

void line_to(int16_t x, int16_t y) {
    const PortState s = current();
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
    const int16_t y1 = driver_y(s, r->bottom), y2 = driver_y(s, r->top);
    adi_save_area(screen_x(s, r->left), y1 < y2 ? y1 : y2, screen_x(s, r->right),
                  y1 < y2 ? y2 : y1);
}
void restore_image(const Rect*, const void*) {
    adi_restore_area();
}

// The pointer, counted as the kit counts it (shown when every hide has had its show). A
// driver with bit 7 draws it; otherwise it is three strokes of colour -1 from its tip.
void pointer_strokes() {
    const int x = adi_state.pointer_x, y = adi_screen_row(adi_state.pointer_y);
    const int w = adi_word(8);
    auto stroke = [&](int dx, int dy) {
        int x2 = x + dx, y2 = y + dy;
        if (x2 > w) x2 = w;
        if (y2 < 0) y2 = 0;
        adi_line(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x2),
                 static_cast<int16_t>(y2), -1);
    };
    stroke(0, -15);
    stroke(15, 0);
    stroke(25, -25);
}
void pointer_on() {
    if (adi_capability(30, 7))
        adi_show_pointer(adi_state.pointer_x, adi_screen_row(adi_state.pointer_y));
    else
        pointer_strokes();
    adi_state.pointer_on = true;
}
void pointer_off() {
    if (!adi_state.pointer_on) return;
    if (adi_capability(30, 7))
        adi_hide_pointer();
    else
        pointer_strokes();
    adi_state.pointer_on = false;
}
void show_pointer() {
    if (adi_state.pointer_hides > 0 && --adi_state.pointer_hides == 0) pointer_on();
}
void hide_pointer() {
    if (adi_state.pointer_hides++ == 0) pointer_off();
}
void move_pointer(int16_t x, int16_t y) {
    kit().move_pointer(x, y);
    if (x == adi_state.pointer_x && y == adi_state.pointer_y) return;
    const bool shown = adi_state.pointer_on;
    pointer_off();
    adi_state.pointer_x = x;
    adi_state.pointer_y = y;
    if (shown) pointer_on();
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

int16_t adi_screen_row(int driver_y) {
    Rect whole;
    kit_display_ops().screen_rect(&whole);
    return static_cast<int16_t>(whole.bottom - driver_y);
}

void adi_set_graphics_port(int slot) {
    adi_state.graphics_port = slot;
}

int16_t adi_interface_colour(int palette_index) {
    // AutoCAD's numbers 8 and above are the palette's own indexes, modulo 16, so 16 to 23
    // give the eight low ones (0 stays 0).
    const int p = palette_index & 15;
    return static_cast<int16_t>(p == 0 ? 0 : p < 8 ? p + 16 : p);
}

const DisplayOps& adi_display_ops() {
    static const DisplayOps table = make_table();
    return table;
}

}  // namespace virda

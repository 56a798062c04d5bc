/*
 * Opens and closes the viewer's pop-up boxes, draws and tracks their buttons, and shows a two-line
 * message that waits for a key. open_popup keeps the screen under the box and makes the popup port
 * current, the caller draws in that port, and close_popup puts the screen back or has the
 * viewports drawn again. There is a single saved image in viewer_screen, so boxes do not nest.
 * Rectangles are relative to the current port while pointer positions are screen pixels, and
 * screen_point_in joins the two. On virdaadi the same calls work in the driver's cells and upward
 * y.
 */
#include "viewer/popup.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "display/adi/adi_display.h"
#include "platform/bios.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/frames.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_screen.h"

namespace virda {

// The viewing loop's: every viewport drawn again from its file, and the current one.
void redraw_all_viewports();
void redraw_current_viewport();

namespace {

constexpr int16_t EVENT_PICKED = 4;
constexpr int POPUP_ROWS_MESSAGE = 6;

// A key without a character has a low byte of 0 and is returned whole, which keeps it apart from
// every character: 0x3B00 stays 0x3B00, while 0x1E61 loses its high byte and turns from 'a' into
// 'A'.
int upper_key(uint16_t code) {
    int ch = code & 0xFF;
    if (ch == 0) return code;
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    return ch;
}

// virdaadi's boxes are in the driver's cells and colours.
constexpr int ADI_POPUP_COLUMNS = 33, ADI_BUTTON_CHARS = 19;
constexpr int16_t ADI_BOX_BACK = -15, ADI_BOX_TEXT = -16, ADI_FRAME = -18;

// A rectangle of the current port in the driver's coordinates.
struct DriverRect {
    int16_t x1, y1, x2, y2;  // y1 the lower
};
// Adds the current port's origin, turns y over and sorts the two rows, so y1 is the lower
// whichever way the port runs. grow moves all four sides outwards by that many pixels.
DriverRect driver_rect(const Rect& r, int grow) {
    PortState p;
    display_ops.get_port_state(&p);
    const int16_t a = adi_screen_row(p.origin_y + r.top - grow),
                  b = adi_screen_row(p.origin_y + r.bottom + grow);
    return {static_cast<int16_t>(p.origin_x + r.left - grow), a < b ? a : b,
            static_cast<int16_t>(p.origin_x + r.right + grow), a < b ? b : a};
}
void adi_frame(const Rect& r, int grow, int16_t colour) {
    const DriverRect d = driver_rect(r, grow);
    adi_ui_line(d.x1, d.y2, d.x2, d.y2, colour);
    adi_ui_line(d.x2, d.y2, d.x2, d.y1, colour);
    adi_ui_line(d.x2, d.y1, d.x1, d.y1, colour);
    adi_ui_line(d.x1, d.y1, d.x1, d.y2, colour);
}

void adi_open_popup(Rect* inner, int rows) {
    ViewerScreen& v = viewer_screen;
    const int cw = v.cell_width, ch = v.cell_height;
    // adi_width is the last pixel column, hence the + 1: 639 with cells 8 wide gives 80 columns,
    // and the box starts at column (80 - 33) / 2 = 23.
    const int columns_on_screen = (v.adi_width + 1) / cw;
    const int rows_on_screen = (adi_screen_row(0) + 1) / ch;
    const int column = (columns_on_screen - ADI_POPUP_COLUMNS) / 2;
    const int row = (rows_on_screen - rows) / 2;
    const int16_t w = static_cast<int16_t>(ADI_POPUP_COLUMNS * cw),
                  h = static_cast<int16_t>(rows * ch);
    display_ops.set_port(v.popup_port);
    display_ops.port_size(w, h);
    // The corner lies on a cell boundary, so texts placed by cells line up with the box. A screen
    // smaller than the box puts it at 0 instead of a negative position.
    display_ops.move_port_to(static_cast<int16_t>(column > 0 ? column * cw : 0),
                             static_cast<int16_t>(row > 0 ? row * ch : 0));
    display_ops.raster_op(WriteMode::replace);
    Rect box;
    display_ops.set_rect(&box, 0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1));
    display_ops.hide_pointer();
    const DriverRect d = driver_rect(box, 0);
    // Saved before the fill and with the pointer hidden, so that neither the box nor the pointer
    // gets into the copy.
    adi_save_area(d.x1, d.y1, d.x2, d.y2);
    v.popup_saved = box;
    adi_fill_rect(d.x1, d.y1, d.x2, d.y2, ADI_BOX_BACK);
    display_ops.set_rect(inner, 2, 2, static_cast<int16_t>(w - 3), static_cast<int16_t>(h - 3));
    adi_frame(*inner, 0, ADI_FRAME);
    display_ops.show_pointer();
}

// The screen under a box comes back from the driver, or, when it keeps no areas, by
// drawing every viewport again, the current one too.
void adi_close_popup() {
    display_ops.hide_pointer();
    adi_restore_area();
    if (!adi_capability(30, 5)) {
        frame_all_viewports();
        redraw_all_viewports();
        redraw_current_viewport();
    }
    display_ops.show_pointer();
    set_drawing_port();
}

// A text of a box at a pixel position of the current port: the cell holding it.
void adi_box_text(int x, int y, const char* text) {
    const ViewerScreen& v = viewer_screen;
    PortState p;
    display_ops.get_port_state(&p);
    // The division rounds down to the cell that holds the pixel: an origin of 184 plus x 8, with
    // cells 8 wide, is column 24.
    adi_text((p.origin_x + x) / v.cell_width, (p.origin_y + y) / v.cell_height, 0, text,
             ADI_BOX_BACK, ADI_BOX_TEXT);
}

}  // namespace

// rect is in the coordinates of the current port, so the port it was laid out in must be current
// when this is called.
bool screen_point_in(const Rect* rect, int16_t x, int16_t y) {
    PortState p;
    display_ops.get_port_state(&p);
    Point at;
    display_ops.set_point(&at, static_cast<int16_t>(x - p.origin_x),
                          static_cast<int16_t>(y - p.origin_y));
    return display_ops.point_in_rect(&at, rect) != 0;
}

void open_popup(Rect* inner, int rows) {
    ViewerScreen& v = viewer_screen;
    if (v.adi) {
        adi_open_popup(inner, rows);
        return;
    }
    const Rect& a = v.drawing_area;
    // A third of the drawing area's width, placed w pixels from the left, so an area 600 wide
    // starting at 0 gets a box 200 wide in its middle third.
    const int16_t w = static_cast<int16_t>((a.right - a.left) / 3);
    const int16_t h = static_cast<int16_t>(rows * v.text_line_height);
    display_ops.set_port(v.popup_port);
    display_ops.port_size(w, h);
    display_ops.move_port_to(w, static_cast<int16_t>((a.bottom - h) / 2 + v.menu_bar_height));
    display_ops.raster_op(WriteMode::replace);

    Rect box;
    display_ops.set_rect(&box, 0, 0, w, h);
    // Frees the copy of a box that was not closed; its screen contents can then no longer be
    // restored.
    delete[] v.popup_image;
    v.popup_image = nullptr;
    const long size = display_ops.image_size(&box);
    // A size of 0, one above the limit or a failed allocation leaves popup_image null. That is no
    // error: close_popup takes it as the sign to redraw.
    if (size > 0 && size <= POPUP_SAVE_LIMIT) {
        v.popup_image = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
        if (v.popup_image) {
            display_ops.save_image(&box, v.popup_image);
            v.popup_saved = box;
        }
    }
    display_ops.pen_color(14);
    display_ops.paint_rect(&box);
    display_ops.set_rect(inner, 2, 2, static_cast<int16_t>(w - 3), static_cast<int16_t>(h - 3));
    display_ops.pen_color(1);
    display_ops.frame_rect(inner);
}

void close_popup() {
    ViewerScreen& v = viewer_screen;
    if (v.adi) {
        adi_close_popup();
        return;
    }
    if (v.popup_image) {
        display_ops.set_port(v.popup_port);
        // The copy goes back to popup_saved in the popup port, which must still stand where
        // open_popup put it.
        display_ops.raster_op(WriteMode::replace);
        display_ops.restore_image(&v.popup_saved, v.popup_image);
        delete[] v.popup_image;
        v.popup_image = nullptr;
        set_drawing_port();
        return;
    }
    frame_all_viewports();
    redraw_all_viewports();
}

void draw_button(const Rect* rect, const char* label, int corner, int colour) {
    const ViewerScreen& v = viewer_screen;
    if (v.adi) {
        // The label centred in a field of blanks as wide as the button, in the cell row
        // of its middle.
        int chars = (rect->right - rect->left + 1) / v.cell_width;
        // At most ADI_BUTTON_CHARS wide, but a longer label wins, so the two paddings below cannot
        // become negative.
        if (chars > ADI_BUTTON_CHARS) chars = ADI_BUTTON_CHARS;
        const int length = static_cast<int>(std::strlen(label));
        if (chars < length) chars = length;
        char field[ADI_BUTTON_CHARS + 64];
        // An odd blank goes to the right: a label of 5 in a field of 10 gets 2 before it and 3
        // after.
        const int pad = (chars - length) / 2;
        std::snprintf(field, sizeof field, "%*s%s%*s", pad, "", label, chars - length - pad, "");
        display_ops.hide_pointer();
        const DriverRect d = driver_rect(*rect, 0);
        adi_fill_rect(d.x1, d.y1, d.x2, d.y2, ADI_BOX_BACK);
        // Half a cell is added because adi_box_text rounds down; the field thus lands in the
        // nearest column and not in the one to the left.
        adi_box_text(rect->left + (rect->right - rect->left + 1 - chars * v.cell_width) / 2 +
                         v.cell_width / 2,
                     (rect->top + rect->bottom) / 2, field);
        // The frame comes last, since the fill and the field of blanks could cover it.
        adi_frame(*rect, 0, ADI_FRAME);
        display_ops.show_pointer();
        return;
    }
    display_ops.pen_color(14);
    display_ops.paint_rect(rect);
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    const int length = static_cast<int>(std::strlen(label));
    display_ops.pen_color(colour);
    display_ops.back_color(14);
    // Centres the label both ways. In a button 100 wide and 20 high, four characters of 8 start 34
    // from the left, and a text size of 8 puts the baseline 6 above the bottom.
    display_ops.move_to(
        static_cast<int16_t>(rect->left + (width - length * v.label_char_width) / 2),
        static_cast<int16_t>(rect->bottom - (height - v.text_char_width) / 2));
    display_ops.draw_string(label);
    display_ops.frame_round_rect(rect, corner, corner);
}

// On virdaadi the mark is a second frame 3 pixels outside the button, removed by drawing it in the
// box colour, so that margin must be plain background. Elsewhere the button is inverted and on is
// ignored: marking and unmarking must alternate.
void mark_button(const Rect* rect, int corner, bool on) {
    display_ops.hide_pointer();
    if (viewer_screen.adi)
        adi_frame(*rect, 3, on ? ADI_FRAME : ADI_BOX_BACK);
    else
        display_ops.invert_round_rect(rect, corner, corner);
    display_ops.show_pointer();
}

// Returns the pick event when the button was picked, TRACK_PICKED_ELSEWHERE for a pick outside it,
// -1 for a key or break, or else the event with which the pointer left. The mark is off again in
// every case.
int track_button(const Rect* rect, int corner, int16_t& x, int16_t& y) {
    auto mark = [&](bool on) { mark_button(rect, corner, on); };
    mark(true);
    int16_t event = -1, key = 0;
    bool brk = false;
    for (;;) {
        read_viewer_event(x, y, event, key, brk, true, false);
        display_ops.move_pointer(x, y);
        // Tested before the position, so a key or break gives -1 even when the pointer has left
        // the button too.
        if (key != 0 || brk || shell.break_requested) {
            event = -1;
            break;
        }
        if (!screen_point_in(rect, x, y)) {
            // The pick, if there was one, was made somewhere else.
            if (event == EVENT_PICKED) event = TRACK_PICKED_ELSEWHERE;
            break;
        }
        if (event == EVENT_PICKED) break;
    }
    const Port now = display_ops.current_port();
    mark(false);
    display_ops.set_port(now);
    return event;
}

int graphics_message_box(const char* line1, const char* line2) {
    const ViewerScreen& v = viewer_screen;
    // Opening and closing the box change the current port, so the caller's is kept here and set
    // again at the end.
    const Port caller = display_ops.current_port();
    Rect inner;
    open_popup(&inner, POPUP_ROWS_MESSAGE);
    if (v.adi) {
        // From the box's first column + 1: its first text row, the next, two rows lower.
        const char* lines[3] = {line1, line2, "press a key"};
        const int rows[3] = {1, 2, 4};
        for (int i = 0; i < 3; ++i) adi_box_text(v.cell_width, rows[i] * v.cell_height, lines[i]);
        // Drops keys typed ahead, which would otherwise dismiss the message before it could be
        // read.
        flush_keyboard();
        const int key = upper_key(bios::read_key());
        close_popup();
        display_ops.set_port(caller);
        return key;
    }
    display_ops.pen_color(1);
    display_ops.back_color(14);
    const char* lines[3] = {line1, line2, "press a key"};
    // These are baselines, at the foot of each line, so the numbers are one higher than the cell
    // rows used for virdaadi.
    const int rows[3] = {2, 3, 5};
    for (int i = 0; i < 3; ++i) {
        display_ops.move_to(v.text_char_width, static_cast<int16_t>(rows[i] * v.text_line_height));
        display_ops.draw_string(lines[i]);
    }
    flush_keyboard();
    const int key = upper_key(bios::read_key());
    close_popup();
    display_ops.set_port(caller);
    return key;
}

}  // namespace virda

#include "viewer/popup.h"

#include <cstring>
#include <new>

#include "platform/bios.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/frames.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_screen.h"

namespace virda {

// The viewing loop's: every viewport drawn again from its file.
void redraw_all_viewports();

namespace {

constexpr int16_t EVENT_PICKED = 4;
constexpr int POPUP_ROWS_MESSAGE = 6;

int upper_key(uint16_t code) {
    int ch = code & 0xFF;
    if (ch == 0) return code;
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    return ch;
}

}  // namespace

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
    const Rect& a = v.drawing_area;
    const int16_t w = static_cast<int16_t>((a.right - a.left) / 3);
    const int16_t h = static_cast<int16_t>(rows * v.text_line_height);
    display_ops.set_port(v.popup_port);
    display_ops.port_size(w, h);
    display_ops.move_port_to(w, static_cast<int16_t>((a.bottom - h) / 2 + v.menu_bar_height));
    display_ops.raster_op(WriteMode::replace);

    Rect box;
    display_ops.set_rect(&box, 0, 0, w, h);
    delete[] v.popup_image;
    v.popup_image = nullptr;
    const long size = display_ops.image_size(&box);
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
    if (v.popup_image) {
        display_ops.set_port(v.popup_port);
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
    display_ops.pen_color(14);
    display_ops.paint_rect(rect);
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    const int length = static_cast<int>(std::strlen(label));
    display_ops.pen_color(colour);
    display_ops.back_color(14);
    display_ops.move_to(
        static_cast<int16_t>(rect->left + (width - length * v.label_char_width) / 2),
        static_cast<int16_t>(rect->bottom - (height - v.text_char_width) / 2));
    display_ops.draw_string(label);
    display_ops.frame_round_rect(rect, corner, corner);
}

int track_button(const Rect* rect, int corner, int16_t& x, int16_t& y) {
    display_ops.hide_pointer();
    display_ops.invert_round_rect(rect, corner, corner);
    display_ops.show_pointer();
    int16_t event = -1, key = 0;
    bool brk = false;
    for (;;) {
        read_viewer_event(x, y, event, key, brk, true, false);
        display_ops.move_pointer(x, y);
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
    display_ops.hide_pointer();
    display_ops.invert_round_rect(rect, corner, corner);
    display_ops.show_pointer();
    return event;
}

int graphics_message_box(const char* line1, const char* line2) {
    const ViewerScreen& v = viewer_screen;
    const Port caller = display_ops.current_port();
    Rect inner;
    open_popup(&inner, POPUP_ROWS_MESSAGE);
    display_ops.pen_color(1);
    display_ops.back_color(14);
    const char* lines[3] = {line1, line2, "press a key"};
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

#include "viewer/layouts.h"

#include <cstdio>

#include "config/pointer.h"
#include "display/display_ops.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/extents.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "viewer/frames.h"
#include "viewer/layer_states.h"
#include "viewer/popup.h"
#include "viewer/slide.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewing_loop.h"
#include "viewer/zoom.h"

namespace virda {

namespace {

constexpr int POPUP_ROWS_LAYOUT = 17;
constexpr int FRAME_CURRENT = 7;
constexpr int16_t COMMAND_ESC = 1;

bool adi() {
    return viewer_screen.adi;
}

Rect rect(int l, int t, int r, int b) {
    Rect out;
    display_ops.set_rect(&out, static_cast<int16_t>(l), static_cast<int16_t>(t),
                         static_cast<int16_t>(r), static_cast<int16_t>(b));
    return out;
}

// Every cell of the layout outlined inside the thumbnail, and its number beside it (virdaadi:
// in the cell two columns left of the thumbnail, on its lower row).
void draw_layout_thumbnail(const Layout& layout, const Rect& t, int number) {
    const int w = t.right - t.left, h = t.bottom - t.top;
    display_ops.pen_color(1);
    for (const uint8_t* c : layout.cells) {
        const Rect cell = rect(t.left + w / 2 * c[0], t.top + h / 2 * c[1], t.left + w / 2 * c[2],
                               t.top + h / 2 * c[3]);
        display_ops.frame_rect(&cell);
    }
    const char label[2] = {static_cast<char>('0' + number), '\0'};
    display_ops.back_color(14);
    if (adi()) {
        const ViewerScreen& v = viewer_screen;
        display_ops.move_to(static_cast<int16_t>(t.left - 2 * v.cell_width), t.bottom);
    } else {
        display_ops.move_to(static_cast<int16_t>(t.left - w / 4),
                            static_cast<int16_t>(t.bottom - 2));
    }
    display_ops.draw_string(label);
}

// The pick areas of the eight thumbnails, in popup_port coordinates, drawn as they are laid
// out: four rows of two.
void draw_thumbnails(const Rect& inner, Rect picks[LAYOUT_COUNT]) {
    if (adi()) {
        // On the driver's cells: eight columns by two rows each, from column 4 and 20, on
        // rows 1, 4, 7 and 10 of the box.
        const int cw = viewer_screen.cell_width, ch = viewer_screen.cell_height;
        for (int k = 0; k < LAYOUT_COUNT; ++k) {
            const int column = k % 2 == 0 ? 4 : 20, row = 1 + 3 * (k / 2);
            const Rect t = rect(column * cw, row * ch, (column + 8) * cw, (row + 2) * ch);
            draw_layout_thumbnail(LAYOUTS[k], t, k + 1);
            picks[k] = rect(t.left + 2, t.top + 2, t.right - 3, t.bottom - 3);
        }
        return;
    }
    const int q = (inner.right - inner.left) >> 2, r = (inner.bottom - inner.top) / 7;
    int top = inner.top;
    for (int row = 0; row < LAYOUT_COUNT / 2; ++row) {
        top += r / 2;
        const int left = inner.left + q / 2;
        const int lefts[2] = {left, left + q + q};
        for (int col = 0; col < 2; ++col) {
            const int k = row * 2 + col;
            const Rect t = rect(lefts[col], top, lefts[col] + q, top + r);
            draw_layout_thumbnail(LAYOUTS[k], t, k + 1);
            picks[k] = rect(t.left + 2, t.top + 2, t.right - 3, t.bottom - 3);
        }
        top = picks[row * 2].bottom;
    }
}

int thumbnail_at(const Rect picks[LAYOUT_COUNT], int16_t x, int16_t y) {
    for (int k = 0; k < LAYOUT_COUNT; ++k)
        if (screen_point_in(&picks[k], x, y)) return k;
    return -1;
}

// The current viewport fitted to its content in the given direction.
void fit_in_direction(const Vector3& d) {
    const Viewport& vp = viewport_now();
    if (vp.content == CONTENT_SLIDE)
        fit_slide();
    else
        fit_view_to_drawing(d.x, d.y, d.z);
}

}  // namespace

int16_t layout_viewport_count(int k) {
    if (k - 1 > 3) return 3;
    if (k - 1 == 2 || k - 1 == 3) return 2;
    return k == 2 ? 4 : 1;
}

void apply_layout(const Layout& layout) {
    const ViewerScreen& v = viewer_screen;
    // virda lays the cells over its drawing area, y downwards; virdaadi over the whole ADI
    // screen, whose y grows upwards, so that cell row 0 is still the upper one.
    const Rect whole = v.adi ? Rect{0, 0, v.adi_width, v.adi_height} : v.drawing_area;
    const int hw = (whole.right - whole.left) >> 1, hh = (whole.bottom - whole.top) >> 1;
    for (int i = 0; i < VIEWPORT_MAX; ++i) {
        const uint8_t* c = layout.cells[i];
        Viewport& vp = viewports[i];
        vp.clip_left = whole.left + hw * c[0] + 2;
        vp.clip_right = whole.left + hw * c[2] - 2;
        if (v.adi) {
            vp.clip_top = whole.bottom - hh * c[3] + 2;
            vp.clip_bottom = whole.bottom - hh * c[1] - 2;
        } else {
            vp.clip_top = whole.top + hh * c[1] + 2;
            vp.clip_bottom = whole.top + hh * c[3] - 2;
        }
    }
    if (viewport_count == 1) {
        Viewport& vp = viewports[0];
        vp.clip_left = whole.left, vp.clip_top = whole.top;
        vp.clip_right = whole.right, vp.clip_bottom = whole.bottom;
    }
}

int select_layout(bool at_start) {
    const ViewerScreen& v = viewer_screen;
    // At start the pointer is already hidden (the screen has just come up).
    if (!at_start) display_ops.hide_pointer();
    Rect inner;
    open_popup(&inner, POPUP_ROWS_LAYOUT);
    Rect picks[LAYOUT_COUNT];
    draw_thumbnails(inner, picks);
    display_ops.pen_color(1);
    display_ops.back_color(14);
    if (adi()) {
        // On row 15, the last one inside the frame, from the left column's edge.
        display_ops.move_to(static_cast<int16_t>(4 * v.cell_width),
                            static_cast<int16_t>(16 * v.cell_height));
        display_ops.draw_string("Select Layout __");
    } else {
        display_ops.move_to(
            static_cast<int16_t>(inner.left + ((inner.right - inner.left) >> 2) / 2),
            static_cast<int16_t>(inner.bottom + 3 - 6));
        display_ops.draw_string(" SELECT LAYOUT __");
    }

    const PortState port = display_ops.port_state(v.popup_port);
    int16_t x = static_cast<int16_t>(port.origin_x + picks[0].left + 15);
    int16_t y = static_cast<int16_t>(port.origin_y + picks[2].top + 15);
    display_ops.move_pointer(x, y);
    display_ops.show_pointer();

    // The thumbnail under the pointer is shown pressed, as a button is; the digit keys
    // choose whatever the pointer is on.
    int pressed = -1;
    auto press = [&](int k) {
        if (k == pressed) return;
        display_ops.hide_pointer();
        auto mark = [&](bool on) {
            if (adi())
                mark_button(&picks[pressed], 0, on);
            else
                display_ops.invert_rect(&picks[pressed]);
        };
        if (pressed >= 0) mark(false);
        pressed = k;
        if (pressed >= 0) mark(true);
        display_ops.show_pointer();
    };
    int choice = 0;
    for (;;) {
        press(thumbnail_at(picks, x, y));
        int16_t event = EVENT_NONE, key = 0;
        bool brk = false;
        read_viewer_event(x, y, event, key, brk, true, true);
        display_ops.move_pointer(x, y);
        if (brk || key == COMMAND_ESC) break;
        if (key >= '1' && key <= '8') {
            choice = key - '0';
            break;
        }
        if (key != 0) break;  // another character of the digit row
        if (event == EVENT_PICK) {
            const int k = thumbnail_at(picks, x, y);
            if (k >= 0) {
                choice = k + 1;
                break;
            }
        }
    }
    press(-1);
    display_ops.hide_pointer();
    close_popup();
    if (choice != 0) {
        viewport_count = layout_viewport_count(choice);
        apply_layout(LAYOUTS[choice - 1]);
        set_drawing_port();
        display_ops.raster_op(WriteMode::replace);
        frame_all_viewports();
        if (!at_start) spread_file();
    }
    if (!at_start) display_ops.show_pointer();
    return choice;
}

void spread_file() {
    const uint16_t o = current_viewport;
    const Viewport from = viewports[o];
    drop_all_layer_states();
    for (int v = 0; v < VIEWPORT_MAX; ++v) {
        current_viewport = static_cast<uint16_t>(v);
        Viewport& vp = viewports[v];
        if (v != o) {
            set_viewport_file(vp, from.file_name);
            std::snprintf(vp.directory, sizeof vp.directory, "%s", from.directory);
        }
        if (vp.content == CONTENT_DRAWING) save_layer_states(v);
        fit_in_direction(from.view_direction);
        if (v != o) zoom_out_half();
    }
    current_viewport = 0;
    set_up_view();
    const Viewport& first = viewports[0];
    if (first.clip_left + first.clip_right == 0) return;
    // Every viewport is drawn at once, so that none stays empty until it is next redrawn.
    if (viewport_count > 1) redraw_all_viewports();
    if (first.content == CONTENT_SLIDE) fit_slide();
    redraw_current_viewport();
    frame_viewport(FRAME_CURRENT);
}

}  // namespace virda

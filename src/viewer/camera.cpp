#include "viewer/camera.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/pointer.h"
#include "display/display_state.h"
#include "dwg/drawing.h"
#include "dwg/extents.h"
#include "geometry/fit.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/key_codes.h"
#include "services/messages.h"
#include "viewer/popup.h"
#include "viewer/slide.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_state.h"

namespace virda {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int CAMERA_ROWS = 17;
constexpr int FIELD_LIMIT = 9;
using namespace bios::key_codes;
// Recomputing a direction from its own angles may differ in the last bits; that is no
// change, and must not cost the user the zoom.
constexpr double SAME_DIRECTION = 1e-9;

double tolerant(double v) {
    return std::fabs(v) < CAMERA_TOLERANCE ? 0 : v;
}

int16_t i16(long v) {
    return static_cast<int16_t>(v);
}

void show_value(const Rect* field, double radians) {
    char text[64];
    format_degrees(radians, text, sizeof text);
    draw_button(field, text, 0, 1);
}

void draw_label(const char* text, int x, int y) {
    display_ops.pen_color(1);
    display_ops.back_color(14);
    display_ops.move_to(i16(x), i16(y));
    display_ops.draw_string(text);
}

}  // namespace

CameraLayout camera_layout(const Rect& in) {
    CameraLayout l;
    const int x0 = in.left, y0 = in.top, x1 = in.right, y1 = in.bottom;
    l.r = (y1 - y0) / 7;
    l.c = (x1 - x0) / 5;
    const int r = l.r, c = l.c;
    display_ops.set_rect(&l.exit, i16(x0 + c), i16(y1 - r), i16(x1 - c), i16(y1 - r / 2));
    const int line = static_cast<int>(y0 + 4.5 * r);
    const int field_left = static_cast<int>(x0 + 2.5 * c);
    display_ops.set_rect(&l.longitude, i16(field_left), i16(line - r / 2), i16(x1 - c / 2),
                         i16(line));
    display_ops.set_rect(&l.latitude, i16(field_left), i16(line + r - r / 2), i16(x1 - c / 2),
                         i16(line + r));
    const int left = x0 + c, top = y0 + r / 2;
    display_ops.set_rect(&l.grid, i16(left), i16(top), i16(left + 3 * c - 2), i16(top + 3 * r - 2));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int bx = left + i * c + 2, by = top + j * r + 2;
            display_ops.set_rect(&l.cells[i * 3 + j], i16(bx), i16(by), i16(bx + c - 4),
                                 i16(by + r - 4));
        }
    return l;
}

CameraLayout camera_layout_cells(int cw, int ch) {
    // The box's 33 columns by 17 rows: a column unit of six cells and a row unit of two, each
    // text on its own cell row and each button two pixels round its cells, so that no frame
    // crosses a text.
    CameraLayout l;
    l.c = 6 * cw;
    l.r = 2 * ch;
    auto button = [&](Rect* r, int column0, int row, int columns) {
        display_ops.set_rect(r, i16(column0 * cw - 2), i16(row * ch - 2),
                             i16((column0 + columns) * cw + 1), i16((row + 1) * ch + 1));
    };
    constexpr int grid_column = 7, grid_row = 1;
    display_ops.set_rect(&l.grid, i16(grid_column * cw), i16(grid_row * ch),
                         i16(grid_column * cw + 3 * l.c - 1), i16(grid_row * ch + 3 * l.r - 1));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            button(&l.cells[i * 3 + j], grid_column + 6 * i + 1, 2 * j + 2, 4);
    button(&l.longitude, 13, 10, 17);
    button(&l.latitude, 13, 12, 17);
    button(&l.exit, 8, 15, 17);
    return l;
}

const CameraPreset CAMERA_PRESETS[9] = {
    {"", 3 * PI / 4, false}, {"LEFT", PI, false}, {"", -3 * PI / 4, false},
    {"BACK", PI / 2, false}, {"PLAN", 0, true},   {"FRNT", -PI / 2, false},
    {"", PI / 4, false},     {"RGHT", 0, false},  {"", -PI / 4, false},
};

void format_degrees(double radians, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%7.8lg", radians / PI * 180);
}

void direction_from_angles(double longitude, double latitude, double* x, double* y, double* z) {
    *x = tolerant(std::cos(longitude) * std::cos(latitude));
    *y = tolerant(std::sin(longitude) * std::cos(latitude));
    *z = tolerant(std::sin(latitude));
}

void angles_from_direction(double x, double y, double z, double* longitude, double* latitude) {
    x = tolerant(x), y = tolerant(y), z = tolerant(z);
    *longitude = (x == 0 && y == 0) ? 0 : std::atan2(y, x);
    // A unit vector's z may exceed 1 by a rounding error; asin would give NaN.
    *latitude = z == 0 ? 0 : std::asin(z > 1 ? 1 : (z < -1 ? -1 : z));
}

void enter_number(const Rect* field, double& value) {
    display_ops.hide_pointer();
    display_ops.pen_color(14);
    display_ops.paint_rect(field);
    display_ops.pen_color(1);
    display_ops.frame_rect(field);
    char text[FIELD_LIMIT + 1] = "";
    size_t length = 0;
    for (;;) {
        draw_button(field, text, 0, 1);
        // The character decides, whichever key gave it (Ctrl-M is Enter, Ctrl-[ is Esc).
        const uint16_t code = bios::read_key();
        char ch = static_cast<char>(code & 0xFF);
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch == CHAR_ENTER) break;
        if (ch == CHAR_ESC) {
            length = 0;
            text[0] = '\0';
            break;
        }
        if (ch == CHAR_BACKSPACE) {
            if (length > 0) {
                draw_button(field, text, 0, 14);
                text[--length] = '\0';
            }
            continue;
        }
        const bool allowed = ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
        if (!allowed || length >= FIELD_LIMIT) {
            beep();
            continue;
        }
        draw_button(field, text, 0, 14);
        text[length++] = ch;
        text[length] = '\0';
    }
    const double old_degrees = value / PI * 180;
    value = old_degrees;
    if (length > 0) {
        char* end = nullptr;
        const double typed = std::strtod(text, &end);
        if (end == text + length) value = typed;
    }
    display_ops.show_pointer();
}

bool camera_dialog() {
    Viewport& vp = viewport_now();
    const bool adi = viewer_screen.adi;
    const double ox = tolerant(vp.view_direction.x), oy = tolerant(vp.view_direction.y),
                 oz = tolerant(vp.view_direction.z);
    double longitude = 0, latitude = 0;
    angles_from_direction(ox, oy, oz, &longitude, &latitude);

    Rect inner;
    open_popup(&inner, CAMERA_ROWS);
    const ViewerScreen& v = viewer_screen;
    const CameraLayout l =
        adi ? camera_layout_cells(v.cell_width, v.cell_height) : camera_layout(inner);
    draw_button(&l.exit, "EXIT", v.text_char_width, 1);
    if (adi) {
        // The labels on their fields' cell rows, from column 2 (the pen on the row's foot).
        draw_label("Longitude", 2 * v.cell_width, 11 * v.cell_height);
        draw_label("Latitude", 2 * v.cell_width, 13 * v.cell_height);
    } else {
        const int line = static_cast<int>(inner.top + 4.5 * l.r);
        draw_label("LONGITUDE", inner.left + l.c / 2, line - 2);
        draw_label("LATITUDE", inner.left + l.c / 2, line + l.r - 2);
    }
    show_value(&l.longitude, longitude);
    show_value(&l.latitude, latitude);
    for (int i = 0; i < 9; ++i)
        draw_button(&l.cells[i], CAMERA_PRESETS[i].label, v.text_char_width, 1);

    const Port port = display_ops.current_port();
    const PortState at_open = display_ops.port_state(port);
    int16_t x = i16(at_open.origin_x + l.longitude.left);
    int16_t y = i16(at_open.origin_y + l.latitude.top - 5);
    display_ops.move_pointer(x, y);
    display_ops.show_pointer();

    // The whole grid area picks, the margins between the buttons included: the cell is the
    // column and row unit the pointer lies in.
    auto cell_under = [&]() {
        if (l.c <= 0 || l.r <= 0 || !screen_point_in(&l.grid, x, y)) return -1;
        const PortState now = display_ops.port_state(port);
        const int column = (x - now.origin_x - l.grid.left) / l.c;
        const int row = (y - now.origin_y - l.grid.top) / l.r;
        if (column < 0 || column > 2 || row < 0 || row > 2) return -1;
        return column * 3 + row;
    };
    auto apply = [&](int cell) {
        const CameraPreset& p = CAMERA_PRESETS[cell];
        longitude = p.longitude;
        if (p.sets_latitude) latitude = PI / 2;
    };
    // The event that ended the last poll or tracking, acted on where the pointer is now: a
    // pick counts for the button under the pointer at the moment of the pick (a pointer that
    // jumps onto a button and picks in the same poll picks it).
    bool pending = false;
    int16_t event = EVENT_NONE;
    for (;;) {
        if (pending && (event == EVENT_PICK || event == TRACK_PICKED_ELSEWHERE)) {
            pending = false;
            const int cell = cell_under();
            if (cell >= 0) {
                apply(cell);
                break;
            }
            if (screen_point_in(&l.exit, x, y)) break;
            for (int f = 0; f < 2; ++f) {
                const Rect* field = f == 0 ? &l.longitude : &l.latitude;
                if (!screen_point_in(field, x, y)) continue;
                double& value = f == 0 ? longitude : latitude;
                enter_number(field, value);
                value = std::fmod(value, 360.0) * PI / 180;
                show_value(field, value);
            }
        }
        pending = false;
        const int cell = cell_under();
        if (cell >= 0) {
            event = static_cast<int16_t>(track_button(&l.cells[cell], v.text_char_width, x, y));
            if (event == EVENT_NONE) break;  // Esc or break
            pending = true;
            continue;
        }
        int16_t key = 0;
        bool brk = false;
        read_viewer_event(x, y, event, key, brk, true, false);
        display_ops.move_pointer(x, y);
        if (key != 0 || brk) break;
        pending = true;
    }

    double nx = 0, ny = 0, nz = 0;
    direction_from_angles(longitude, latitude, &nx, &ny, &nz);
    close_popup();
    const bool changed = std::fabs(nx - ox) > SAME_DIRECTION ||
                         std::fabs(ny - oy) > SAME_DIRECTION || std::fabs(nz - oz) > SAME_DIRECTION;
    if (changed) fit_view_to_drawing(nx, ny, nz);
    // A slide turned back to plan gets its own fit again, the picture it was opened with.
    if (changed && viewport_now().content == CONTENT_SLIDE && !viewport_now().has_view_direction)
        fit_slide();
    if (!changed || viewport_count <= 1) display_ops.show_pointer();
    return changed;
}

}  // namespace virda

#include "viewer/info_box.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "config/pointer.h"
#include "display/display_ops.h"
#include "display/display_state.h"
#include "dwg/drawing.h"
#include "dwg/drawing_dates.h"
#include "dwg/section_windows.h"
#include "geometry/viewport.h"
#include "services/messages.h"
#include "viewer/frames.h"
#include "viewer/popup.h"
#include "viewer/viewer_events.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewing_loop.h"

namespace virda {

namespace {

constexpr int BOX_COLUMNS = 50, BOX_LINES = 7;
// Directory characters on the first line; the rest go on the second.
constexpr size_t PATH_FIRST_LINE = 44;
constexpr int BOX_COLOUR = 14, LABEL_COLOUR = 1, VALUE_COLOUR = 4;

void write_at(int column, int line, int colour, const char* text) {
    const ViewerScreen& v = viewer_screen;
    display_ops.pen_color(colour);
    display_ops.move_to(static_cast<int16_t>(column * v.text_char_width),
                        static_cast<int16_t>(line * v.text_line_height));
    display_ops.draw_string(text);
}

void write_date_line(int line, const char* label, const DrawingDate& date, bool known) {
    write_at(1, line, LABEL_COLOUR, label);
    if (!known) return;
    char text[DATE_TEXT_SIZE];
    format_julian_date(text, date.julian_day);
    write_at(21, line, VALUE_COLOUR, text);
    format_time_of_day(text, date.milliseconds);
    write_at(35, line, VALUE_COLOUR, text);
}

void write_texts(bool known) {
    const char* directory = viewport_now().directory;
    char first[PATH_FIRST_LINE + 1] = {};
    std::memcpy(first, directory, strnlen(directory, PATH_FIRST_LINE));
    display_ops.back_color(BOX_COLOUR);
    write_at(1, 1, LABEL_COLOUR, "PATH");
    write_at(5, 1, VALUE_COLOUR, first);
    if (std::strlen(directory) > PATH_FIRST_LINE)
        write_at(8, 2, VALUE_COLOUR, directory + PATH_FIRST_LINE);
    write_date_line(3, "DATE CREATED", drawing.date_created, known);
    write_date_line(4, "DATE LAST UPDATED", drawing.date_updated, known);
    write_at(1, 5, LABEL_COLOUR, "TOTAL EDIT TIME");
    if (!known) return;
    char text[DATE_TEXT_SIZE + 8];
    std::snprintf(text, sizeof text, "%u DAYS", drawing.edit_time_days);
    write_at(21, 5, VALUE_COLOUR, text);
    format_time_of_day(text, drawing.edit_time_ms);
    write_at(35, 5, VALUE_COLOUR, text);
}

// Until EXIT is picked, a key is pressed or the break flag is seen; x, y are screen pixels.
void wait_for_exit(const Rect& exit, int16_t x, int16_t y) {
    ViewerScreen& v = viewer_screen;
    v.keys_close = true;
    for (;;) {
        int16_t event = EVENT_NONE, key = 0;
        bool brk = false;
        read_viewer_event(x, y, event, key, brk, true, false);
        if (key != 0 || brk) break;
        if (screen_point_in(&exit, x, y)) {
            // A pick that came with the move onto the button is the button's.
            if (event == EVENT_PICK) break;
            const int tracked = track_button(&exit, v.text_char_width, x, y);
            if (tracked == EVENT_PICK || tracked == -1) break;
        }
        display_ops.move_pointer(x, y);
    }
    v.keys_close = false;
}

// The box's port: the drawing port in virda; in virdaadi, whose drawing port counts y
// upwards, the pop-ups' port in screen rows from the graphics area's top, as its boxes are.
void set_box_port(const Rect& box) {
    const ViewerScreen& v = viewer_screen;
    if (!v.adi) {
        set_drawing_port();
        display_ops.clip_rect(&v.drawing_area);
        return;
    }
    display_ops.set_port(v.popup_port);
    display_ops.port_size(static_cast<int16_t>(box.right + 1),
                          static_cast<int16_t>(box.bottom + 1));
    display_ops.move_port_to(0, v.menu_bar_height);
    display_ops.clip_rect(&box);
}

}  // namespace

bool show_drawing_information() {
    ViewerScreen& v = viewer_screen;
    const int16_t cw = v.text_char_width, lh = v.text_line_height;
    const bool adi = v.adi;
    const Viewport& vp = viewport_now();
    // The dates are those of the drawing open for this viewport; a slide or an empty
    // viewport has none, and the last drawing's must not be shown for it.
    const bool known = vp.content == CONTENT_DRAWING && drawing.drawing_file != nullptr;

    display_ops.hide_pointer();
    Rect box;
    display_ops.set_rect(&box, 0, 0, static_cast<int16_t>(BOX_COLUMNS * cw),
                         static_cast<int16_t>(BOX_LINES * lh));
    set_box_port(box);
    display_ops.raster_op(WriteMode::replace);
    uint8_t* under = nullptr;
    if (adi) {
        // The driver's screen copy is not used: the stream buffers go to make room, and
        // the viewports are drawn again afterwards.
        if (known) free_section_windows();
    } else {
        const long size = display_ops.image_size(&box);
        under = new (std::nothrow) uint8_t[static_cast<size_t>(size > 0 ? size : 1)];
        if (!under) fatal_out_of_memory();
        display_ops.save_image(&box, under);
    }

    display_ops.pen_color(BOX_COLOUR);
    display_ops.paint_rect(&box);
    Rect frame, inside;
    display_ops.set_rect(&frame, 1, 1, static_cast<int16_t>(box.right - 1),
                         static_cast<int16_t>(box.bottom - 1));
    display_ops.pen_color(LABEL_COLOUR);
    display_ops.frame_rect(&frame);
    display_ops.set_rect(&inside, 2, 2, static_cast<int16_t>(frame.right - 1),
                         static_cast<int16_t>(frame.bottom - 1));
    display_ops.clip_rect(&inside);

    Rect exit;
    const int16_t centre = static_cast<int16_t>(box.right / 2);
    const int16_t exit_bottom = static_cast<int16_t>(frame.bottom - 3);
    display_ops.set_rect(&exit, static_cast<int16_t>(centre - 4 * cw),
                         static_cast<int16_t>(exit_bottom - lh),
                         static_cast<int16_t>(centre + 4 * cw), exit_bottom);
    draw_button(&exit, "EXIT", cw, LABEL_COLOUR);
    write_texts(known);

    const PortState port = display_ops.port_state(adi ? v.popup_port : v.drawing_port);
    const int16_t x = static_cast<int16_t>(port.origin_x + exit.left);
    const int16_t y = static_cast<int16_t>(port.origin_y + exit.top);
    display_ops.move_pointer(x, y);
    display_ops.show_pointer();
    wait_for_exit(exit, x, y);

    display_ops.hide_pointer();
    set_drawing_port();
    display_ops.clip_rect(&v.drawing_area);
    display_ops.raster_op(WriteMode::replace);
    if (under) {
        display_ops.restore_image(&box, under);
        delete[] under;
    }
    display_ops.back_color(display_state.dark_on_light ? 7 : 0);
    if (adi) {
        frame_all_viewports();
        redraw_all_viewports();
    }
    display_ops.set_port(v.menu_port);
    display_ops.show_pointer();
    return adi;
}

}  // namespace virda

#include "viewer/viewer_screen.h"

#include <cstring>
#include <new>

#include "config/device_config.h"
#include "config/pointer.h"
#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "display/display_state.h"
#include "display/drawing_screen.h"
#include "dwg/entity_walk.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/program.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "viewer/menu_bar.h"
#include "viewer/popup.h"

namespace virda {

namespace {

constexpr size_t FONT_IMAGE_SIZE = 2200;

void set_screen_values(int16_t x1, int16_t y1) {
    ViewerScreen& v = viewer_screen;
    const bool small = y1 < SMALL_SCREEN_LINES;
    v.menu_bar_height = menu_bar_height_for(y1);
    v.text_line_height = small ? 10 : 16;
    v.text_char_width = small ? 8 : 10;
    v.menu_bounds[0] = 0;
    v.menu_bounds[MENU_ENTRIES] = x1;
    set_display_facts(x1, y1, v.menu_bar_height);
}

void lay_out_menu_bar(int16_t x1, int16_t y1) {
    ViewerScreen& v = viewer_screen;
    display_ops.init_port(v.menu_port);
    display_ops.set_port(v.menu_port);
    display_ops.port_size(static_cast<int16_t>(x1 + 1), v.menu_bar_height);
    display_ops.move_port_to(0, 0);
    load_viewer_font(y1 < SMALL_SCREEN_LINES ? 0 : 1);
    v.label_char_width = static_cast<int16_t>(display_ops.char_width('W'));
    for (int k = 0; k < MENU_LABEL_COUNT; ++k) {
        draw_menu_label(MENU_LABELS[k], static_cast<int16_t>(v.menu_bounds[k] + (k > 0 ? 1 : 0)));
        v.menu_bounds[k + 1] = display_ops.pen_x();
    }
}

// virdaadi's screen, from the driver's description: the menu bar in its text row (row 1
// after a start from inside the CAD program, whose status line is row 0), the viewports in
// its graphics area below, in its own coordinates. No font file is read.
void lay_out_adi_screen() {
    ViewerScreen& v = viewer_screen;
    v.adi = true;
    v.adi_width = static_cast<int16_t>(adi_word(8));
    v.adi_height = static_cast<int16_t>(adi_word(10));
    v.cell_width = static_cast<int16_t>(adi_word(44) > 0 ? adi_word(44) : 8);
    v.cell_height = static_cast<int16_t>(adi_word(46) > 0 ? adi_word(46) : 14);
    v.menu_row = adi_state.started_from_acad ? 1 : 0;
    v.highlighted_entry = -1;
    const int16_t w = v.adi_width, h = v.adi_height;
    // The screen rows above the graphics area: those the pointer is in the menu bar on.
    v.menu_bar_height = adi_screen_row(h);
    v.text_line_height = v.cell_height;
    v.text_char_width = v.cell_width;
    v.label_char_width = v.cell_width;
    display_state.monochrome = display_ops.colour_mask() < 2;
    const int across = adi_word(24), down = adi_word(26);
    display_state.pixel_aspect = across > 0 && down > 0 ? static_cast<double>(across) / down : 1.0;
    display_state.screen_aspect =
        h > 0 ? static_cast<double>(w) / h * display_state.pixel_aspect : 1.0;

    display_ops.limit_mouse(1, 1, static_cast<int16_t>(w - 1),
                            static_cast<int16_t>(adi_screen_row(0) - 1));
    // A digitizer or tablet crosses the driver's screen in about a fifth of its range.
    if (!pointer_is_mouse()) {
        const int d = w > 0 ? 32766 / w / 5 : 1;
        pointer_set_divisors(static_cast<uint16_t>(d > 1 ? d : 1),
                             static_cast<uint16_t>(d > 1 ? d : 1));
    }
    display_ops.init_port(v.menu_port);
    display_ops.set_port(v.menu_port);
    display_ops.port_size(static_cast<int16_t>(w + 1), v.cell_height);
    display_ops.move_port_to(0, static_cast<int16_t>(v.menu_row * v.cell_height));
    v.menu_bounds[0] = 0;
    for (int k = 0; k < MENU_LABEL_COUNT; ++k)
        v.menu_bounds[k + 1] = static_cast<int16_t>(
            v.menu_bounds[k] + static_cast<int>(std::strlen(MENU_LABELS[k])) * v.cell_width);
    v.menu_bounds[MENU_ENTRIES] = w;
    redraw_menu_bar();
    v.cursor_step = static_cast<int16_t>(w / 50);

    display_ops.init_port(v.popup_port);
    display_ops.init_port(v.drawing_port);
    display_ops.set_port(v.drawing_port);
    display_ops.port_size(static_cast<int16_t>(w + 1), static_cast<int16_t>(h + 1));
    display_ops.move_port_to(0, 0);
    display_ops.back_color(drawing_background_colour());
    adi_set_graphics_port(v.drawing_port.slot);
    display_ops.set_rect(&v.drawing_area, 0, 0, static_cast<int16_t>(w - 2),
                         static_cast<int16_t>(h - 2));
    display_ops.clip_rect(&v.drawing_area);
    if (display_state.dark_on_light) display_ops.erase_rect(&v.drawing_area);
}

}  // namespace

int16_t screen_row_of(int port_y) {
    if (viewer_screen.adi) return adi_screen_row(port_y);
    return static_cast<int16_t>(display_ops.port_state(viewer_screen.drawing_port).origin_y +
                                port_y);
}

int port_row_of(int screen_y) {
    if (viewer_screen.adi) return adi_screen_row(screen_y);
    return screen_y - display_ops.port_state(viewer_screen.drawing_port).origin_y;
}

int16_t drawing_top_row() {
    if (viewer_screen.adi) return adi_screen_row(viewer_screen.adi_height);
    return display_ops.port_state(viewer_screen.drawing_port).origin_y;
}

void set_drawing_port() {
    display_ops.set_port(viewer_screen.drawing_port);
}

void load_viewer_font(int index) {
    ViewerScreen& v = viewer_screen;
    char path[PROGRAM_FILE_PATH_SIZE];
    program_file_path(path, VIEWER_FONTS[index != 0 ? 1 : 0]);
    dos::Stream* file = open_shared(path, "rb");
    if (!file) fatal_error(FONT_ERROR_TEXT);
    delete[] v.font_image;
    v.font_image = new (std::nothrow) uint8_t[FONT_IMAGE_SIZE];
    if (!v.font_image) {
        dos::fclose(file);
        fatal_out_of_memory();
    }
    std::memset(v.font_image, 0, FONT_IMAGE_SIZE);
    const size_t got = dos::fread(v.font_image, 1, FONT_IMAGE_SIZE, file);
    dos::fclose(file);
    // A file that is not a font would leave the menus in a font of another height.
    if (!display_ops.use_font(v.font_image, got)) fatal_error(FONT_ERROR_TEXT);
}

namespace {

// The pointer is kept in the drawing area, in screen pixels with rows counting downwards in
// both programs (virdaadi's upward rows are converted where they meet a viewport); a
// digitizer's or tablet's report from before the viewer is discarded, so the cursor does not
// start with a jump.
void set_pointer_area() {
    const ViewerScreen& v = viewer_screen;
    const PortState port = display_ops.port_state(v.drawing_port);
    const int16_t row_a = screen_row_of(v.drawing_area.top),
                  row_b = screen_row_of(v.drawing_area.bottom);
    pointer_state.screen_area = Rect{
        static_cast<int16_t>(port.origin_x + v.drawing_area.left), row_a < row_b ? row_a : row_b,
        static_cast<int16_t>(port.origin_x + v.drawing_area.right), row_a < row_b ? row_b : row_a};
    pointer_state.rows_downward = true;
    if (!pointer_is_mouse()) {
        int16_t x = 0, y = 0, event = EVENT_NONE;
        pointer_poll(x, y, event, false);
    }
}

}  // namespace

void enter_viewer_screen() {
    ViewerScreen& v = viewer_screen;
    current_viewport = 0;
    viewing.view_3d = 0;
    current_entity.has_extrusion = 0;
    v.viewport_maximized = false;
    v.list_mode = 0;

    display_ops.set_display(0x100);
    if (platform::variant() == platform::Variant::virdaadi) {
        lay_out_adi_screen();
    } else {
        v.adi = false;
        Rect whole;
        display_ops.screen_rect(&whole);
        const int16_t x1 = whole.right, y1 = whole.bottom;
        display_ops.limit_mouse(1, 1, static_cast<int16_t>(x1 - 1), static_cast<int16_t>(y1 - 1));
        set_screen_values(x1, y1);
        lay_out_menu_bar(x1, y1);
        v.cursor_step = static_cast<int16_t>(x1 / 50);
        display_ops.init_port(v.popup_port);
        open_drawing_area(v.drawing_port, &v.drawing_area, x1, y1, v.menu_bar_height);
    }
    set_pointer_area();

    apply_layout(LAYOUT_WHOLE_AREA);

    // The pointer driver counts hides: this leaves it hidden exactly once.
    for (int i = 0; i < 5; ++i) display_ops.show_pointer();
    display_ops.hide_pointer();
    v.crosshair.drawn = false;
    set_graphics_message_box(graphics_message_box);
    shell.graphics_active = 1;
}

void leave_viewer_screen() {
    ViewerScreen& v = viewer_screen;
    delete[] v.font_image;
    v.font_image = nullptr;
    delete[] v.popup_image;
    v.popup_image = nullptr;
    display_ops.hide_pointer();
    if (v.adi) adi_set_graphics_port(-1);
    display_ops.set_display(0);
    shell.graphics_active = 0;
}

}  // namespace virda

#include "viewer/viewer_screen.h"

#include <cstring>
#include <new>

#include "config/device_config.h"
#include "config/pointer.h"
#include "display/display_ops.h"
#include "display/drawing_screen.h"
#include "dwg/entity_walk.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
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

}  // namespace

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

// The pointer is kept in the drawing area, in screen pixels; a digitizer's or tablet's
// report from before the viewer is discarded, so the cursor does not start with a jump.
void set_pointer_area() {
    const ViewerScreen& v = viewer_screen;
    const PortState port = display_ops.port_state(v.drawing_port);
    pointer_state.screen_area = Rect{static_cast<int16_t>(port.origin_x + v.drawing_area.left),
                                     static_cast<int16_t>(port.origin_y + v.drawing_area.top),
                                     static_cast<int16_t>(port.origin_x + v.drawing_area.right),
                                     static_cast<int16_t>(port.origin_y + v.drawing_area.bottom)};
    if (config_state.device.pointer_kind != POINTER_MOUSE) {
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
    Rect whole;
    display_ops.screen_rect(&whole);
    const int16_t x1 = whole.right, y1 = whole.bottom;
    display_ops.limit_mouse(1, 1, static_cast<int16_t>(x1 - 1), static_cast<int16_t>(y1 - 1));
    set_screen_values(x1, y1);
    lay_out_menu_bar(x1, y1);
    v.cursor_step = static_cast<int16_t>(x1 / 50);
    display_ops.init_port(v.popup_port);
    open_drawing_area(v.drawing_port, &v.drawing_area, x1, y1, v.menu_bar_height);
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
    display_ops.set_display(0);
    shell.graphics_active = 0;
}

}  // namespace virda

/*
 * Brings up the drawing screen through the display operation table, so it works with whichever
 * back-end is selected. The screen's size gives the menu bar height, which shapes both the aspect
 * figures and the drawing port. The facts have to be set before the port is opened, because the
 * frame's colour depends on the monochrome flag.
 */
#include "display/drawing_screen.h"

#include "display/display_state.h"

namespace virda {

int16_t menu_bar_height_for(int16_t y1) {
    return y1 < SMALL_SCREEN_LINES ? 10 : 18;
}

void set_display_facts(int16_t x1, int16_t y1, int16_t menu_bar_height) {
    display_state.monochrome = display_ops.colour_mask() < 2;
    int xr = 1, yr = 1;
    display_ops.device_resolution(&xr, &yr);
    // A display without resolution figures counts as square rather than dividing by 0.
    display_state.pixel_aspect = (yr != 0 ? static_cast<double>(xr) / yr : 1.0) + PIXEL_ASPECT_BIAS;
    // Coordinates are inclusive, hence the + 1. With x1 = 639, y1 = 479 and a bar of 18 the area
    // is 640 by 462; equal resolution figures give a screen aspect of 640 / 462 / 1.135135, about
    // 1.22.
    const double area_height = static_cast<double>(y1) + 1 - menu_bar_height;
    display_state.screen_aspect =
        area_height > 0 ? (static_cast<double>(x1) + 1) / area_height / display_state.pixel_aspect
                        : 1.0;
}

int drawing_background_colour() {
    return display_state.dark_on_light ? 7 : 0;
}

int drawing_frame_colour() {
    if (!display_state.dark_on_light) return 7;
    return display_state.monochrome ? 0 : 15;
}

void open_drawing_area(Port port, Rect* area, int16_t x1, int16_t y1, int16_t mbh) {
    display_ops.init_port(port);
    display_ops.set_port(port);
    display_ops.back_color(drawing_background_colour());
    display_ops.port_size(static_cast<int16_t>(x1 + 1), static_cast<int16_t>(y1 - mbh + 1));
    display_ops.move_port_to(0, mbh);
    Rect frame;
    display_ops.set_rect(&frame, 0, 0, x1, static_cast<int16_t>(y1 - mbh));
    display_ops.pen_color(drawing_frame_colour());
    display_ops.frame_rect(&frame);
    // The port now lies inside the frame.
    display_ops.port_size(static_cast<int16_t>(x1 - 1), static_cast<int16_t>(y1 - mbh - 1));
    // Moved by one pixel and two smaller each way, so later drawing leaves the frame alone: for
    // 639, 479 and 18 the port is 638 by 460 at (1, 19).
    display_ops.move_port_to(1, static_cast<int16_t>(mbh + 1));
    display_ops.set_rect(area, 0, 0, static_cast<int16_t>(x1 - 2),
                         static_cast<int16_t>(y1 - mbh - 2));
}

void open_drawing_screen(Port port, Rect* area, int16_t* menu_bar_height) {
    display_ops.set_display(0x100);
    Rect whole;
    display_ops.screen_rect(&whole);
    const int16_t x1 = whole.right, y1 = whole.bottom;
    const int16_t mbh = menu_bar_height_for(y1);
    set_display_facts(x1, y1, mbh);
    open_drawing_area(port, area, x1, y1, mbh);
    if (menu_bar_height) *menu_bar_height = mbh;
}

void clear_viewport(const Viewport& vp, int background) {
    Rect r;
    display_ops.set_rect(&r, static_cast<int16_t>(vp.clip_left), static_cast<int16_t>(vp.clip_top),
                         static_cast<int16_t>(vp.clip_right), static_cast<int16_t>(vp.clip_bottom));
    // The clip stays on this rectangle afterwards, and clear_rect leaves `background` as the
    // port's background colour.
    display_ops.clip_rect(&r);
    display_ops.clear_rect(&r, background);
}

}  // namespace virda

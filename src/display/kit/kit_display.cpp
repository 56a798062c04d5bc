/*
 * Sets up the framed drawing area and the display facts with direct calls to the graphics kit and
 * its own port and rectangle types, not through the operation table. Graphics mode comes first,
 * then the screen's size, the menu bar height, the facts, and last the port, whose frame colour
 * reads the monochrome flag.
 */
#include "display/kit/kit_display.h"

#include "display/display_state.h"

namespace virda {

int16_t menu_bar_height_for(int16_t y1) { return y1 < SMALL_SCREEN_LINES ? 10 : 18; }

void set_display_facts(int16_t x1, int16_t y1, int16_t menu_bar_height) {
    display_state.monochrome = kit::colour_mask() < 2;
    int xr = 1, yr = 1;
    kit::device_resolution(&xr, &yr);
    // A display without resolution figures counts as square rather than dividing by 0.
    display_state.pixel_aspect =
        (yr != 0 ? static_cast<double>(xr) / yr : 1.0) + PIXEL_ASPECT_BIAS;
    // For x1 = 319, y1 = 199 and a bar of 10 the area is 190 rows high, and 320 / 190 is then
    // divided by the pixel aspect. A bar as high as the screen leaves no rows, and the aspect
    // falls back to 1.0.
    const double area_height = static_cast<double>(y1) + 1 - menu_bar_height;
    display_state.screen_aspect =
        area_height > 0 ? (static_cast<double>(x1) + 1) / area_height / display_state.pixel_aspect
                        : 1.0;
}

void set_entity_pen(uint16_t colour) { kit::pen_color(colour); }

int drawing_background_colour() { return display_state.dark_on_light ? 7 : 0; }

int drawing_frame_colour() {
    if (!display_state.dark_on_light) return 7;
    return display_state.monochrome ? 0 : 15;
}

void open_drawing_area(kit::Port* port, kit::Rect* area, int16_t x1, int16_t y1,
                       int16_t mbh) {
    kit::init_port(port);
    kit::set_port(port);
    kit::back_color(drawing_background_colour());
    kit::port_size(static_cast<int16_t>(x1 + 1), static_cast<int16_t>(y1 - mbh + 1));
    kit::move_port_to(0, mbh);
    kit::Rect frame;
    kit::set_rect(&frame, 0, 0, x1, static_cast<int16_t>(y1 - mbh));
    kit::pen_color(drawing_frame_colour());
    kit::frame_rect(&frame);
    // The port now lies inside the frame.
    kit::port_size(static_cast<int16_t>(x1 - 1), static_cast<int16_t>(y1 - mbh - 1));
    // The port is moved after the frame is drawn, as the frame needs the larger one: 320 by 190 at
    // (0, 10) for that screen, then 318 by 188 at (1, 11).
    kit::move_port_to(1, static_cast<int16_t>(mbh + 1));
    kit::set_rect(area, 0, 0, static_cast<int16_t>(x1 - 2), static_cast<int16_t>(y1 - mbh - 2));
}

void open_drawing_screen(kit::Port* port, kit::Rect* area, int16_t* menu_bar_height) {
    kit::set_display(0x100);
    kit::Rect whole;
    kit::screen_rect(&whole);
    const int16_t x1 = whole.right, y1 = whole.bottom;
    const int16_t mbh = menu_bar_height_for(y1);
    set_display_facts(x1, y1, mbh);
    open_drawing_area(port, area, x1, y1, mbh);
    if (menu_bar_height) *menu_bar_height = mbh;
}

}  // namespace virda

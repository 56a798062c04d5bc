#pragma once
// The colours of the drawing area and the display facts (monochrome, pixel and screen
// aspect) worked out when the graphics screen comes up. The viewer and the command-line
// renderer bring up their drawing screen through here.
#include <cstdint>

#include "display/display_ops.h"
#include "geometry/viewport.h"

namespace virda {

// Added to the display's x / y resolution figures to give the pixel aspect.
inline constexpr double PIXEL_ASPECT_BIAS = 0.135135;
// Screens whose bottom coordinate is below this use the small menu bar.
inline constexpr int SMALL_SCREEN_LINES = 350;

// The menu bar's height for a screen whose bottom coordinate is y1: 10, or 18 from 350 on.
int16_t menu_bar_height_for(int16_t y1);

// display_state from the current display: monochrome when colour_mask is below 2,
// pixel_aspect from device_resolution, screen_aspect of the drawing area below a menu bar
// of that height on a screen whose right and bottom coordinates are x1, y1.
void set_display_facts(int16_t x1, int16_t y1, int16_t menu_bar_height);

// Background of the drawing area: 7 with dark vectors on a light background, else 0.
int drawing_background_colour();
// The frame around the drawing area: 7; with dark vectors on a light background 15, or 0 on
// a monochrome display.
int drawing_frame_colour();

// The framed drawing area below a menu bar of that height on a screen whose right and bottom
// coordinates are x1, y1: drawing_port set up with its background, the frame drawn, then the
// port shrunk inside the frame (origin at screen (1, menu_bar_height + 1)) and made current.
// drawing_area receives (0, 0, x1 - 2, y1 - menu_bar_height - 2) in the port's coordinates.
void open_drawing_area(Port drawing_port, Rect* drawing_area, int16_t x1, int16_t y1,
                       int16_t menu_bar_height);

// The drawing screen below a menu bar: graphics on, the display facts and open_drawing_area
// for the whole screen. The menu bar itself is the caller's.
void open_drawing_screen(Port drawing_port, Rect* drawing_area, int16_t* menu_bar_height);

// Before a viewport's file is drawn: the clip set to the viewport's rectangle and the
// rectangle cleared to `background`.
void clear_viewport(const Viewport& vp, int background);

}  // namespace virda

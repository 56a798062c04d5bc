#pragma once
// Display facts that the drawing reader and the renderer need but the viewer sets when its
// screen comes up: the colour settings and the screen's aspect figures.

namespace virda {

struct DisplayState {
    bool dark_on_light = false;        // dark vectors on a light background (configuration)
    bool monochrome = false;           // the display has one bit per pixel
    double pixel_aspect = 1.0;         // from the display's resolution figures
    double screen_aspect = 4.0 / 3.0;  // drawing area width over height, pixel aspect applied
};

extern DisplayState display_state;
void reset_display_state();
// The display subsystem as a whole: these facts, the line output (the back-end's line again)
// and the operation table of the current variant.
void reset_display();

}  // namespace virda

/*
 * Draws and erases the crosshair with one and the same exclusive-or pass, working from the
 * position and drawn flag in viewer_screen.crosshair. Moves must go through crosshair_move:
 * storing a new position while the cross is drawn would leave the old lines on the picture.
 */
#include "viewer/crosshair.h"

#include "display/display_ops.h"
#include "geometry/viewport.h"
#include "viewer/viewer_state.h"

namespace virda {

namespace {

constexpr int CROSSHAIR_COLOUR = 7;

void draw_crosshair() {
    const Crosshair& c = viewer_screen.crosshair;
    const Viewport& vp = viewport_now();
    PortState saved;
    // Put back at the end, so that the exclusive-or mode and the pen do not carry over into later
    // drawing.
    display_ops.get_port_state(&saved);
    display_ops.raster_op(WriteMode::exclusive_or);
    display_ops.pen_color(CROSSHAIR_COLOUR);
    display_ops.move_to(static_cast<int16_t>(vp.clip_left), c.y);
    display_ops.line_to(static_cast<int16_t>(vp.clip_right), c.y);
    display_ops.move_to(c.x, static_cast<int16_t>(vp.clip_top));
    display_ops.line_to(c.x, static_cast<int16_t>(vp.clip_bottom));
    display_ops.set_port_state(&saved);
}

}  // namespace

void crosshair_show() {
    draw_crosshair();
    viewer_screen.crosshair.drawn = true;
}

void crosshair_move(int16_t x, int16_t y) {
    Crosshair& c = viewer_screen.crosshair;
    if (c.drawn) draw_crosshair();
    c.x = x;
    c.y = y;
    if (c.drawn) draw_crosshair();
}

void crosshair_hide() {
    if (viewer_screen.crosshair.drawn) draw_crosshair();
    viewer_screen.crosshair.drawn = false;
}

}  // namespace virda

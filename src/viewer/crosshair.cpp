#include "viewer/crosshair.h"

#include "geometry/viewport.h"
#include "platform/kit.h"
#include "viewer/viewer_state.h"

namespace virda {

namespace {

constexpr int CROSSHAIR_COLOUR = 7;
constexpr int MODE_EXCLUSIVE_OR = 2;

void draw_crosshair() {
    const Crosshair& c = viewer_screen.crosshair;
    const Viewport& vp = viewport_now();
    kit::Port saved;
    kit::get_port_state(&saved);
    kit::raster_op(MODE_EXCLUSIVE_OR);
    kit::pen_color(CROSSHAIR_COLOUR);
    kit::move_to(static_cast<int16_t>(vp.clip_left), c.y);
    kit::line_to(static_cast<int16_t>(vp.clip_right), c.y);
    kit::move_to(c.x, static_cast<int16_t>(vp.clip_top));
    kit::line_to(c.x, static_cast<int16_t>(vp.clip_bottom));
    kit::set_port_state(&saved);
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

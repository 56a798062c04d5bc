/*
 * Outlines viewports in the drawing area and writes the file or block name into the menu bar. Both
 * framing functions make the drawing port current and open its clip to the whole drawing area
 * first, because the outlines lie outside the viewports' own rectangles. frame_viewport then
 * narrows the clip to the current viewport again, while frame_all_viewports leaves it wide.
 */
#include "viewer/frames.h"

#include <cstdio>

#include "display/display_ops.h"
#include "display/display_state.h"
#include "geometry/viewport.h"
#include "viewer/menu_bar.h"
#include "viewer/viewer_screen.h"

namespace virda {

namespace {

// Longer texts are cut: after "Block: " there is room for 32 characters and the NUL.
constexpr int STATUS_SIZE = 40;

Rect grown(const Viewport& vp, int by) {
    Rect r;
    display_ops.set_rect(
        &r, static_cast<int16_t>(vp.clip_left - by), static_cast<int16_t>(vp.clip_top - by),
        static_cast<int16_t>(vp.clip_right + by), static_cast<int16_t>(vp.clip_bottom + by));
    return r;
}

Rect rect_of(const Viewport& vp) {
    return grown(vp, 0);
}

}  // namespace

void frame_viewport(int colour) {
    const ViewerScreen& v = viewer_screen;
    if (display_state.dark_on_light) {
        // The else matters: with two separate tests a 7 just turned into 0 would be turned back.
        // Other colours pass unchanged.
        if (colour == 7)
            colour = 0;
        else if (colour == 0)
            colour = 7;
    }
    set_drawing_port();
    const Viewport& vp = viewport_now();
    // virdaadi's one viewport is the whole graphics area: a frame would lie on its picture.
    if (v.adi && viewport_count <= 1) {
        const Rect inside = rect_of(vp);
        display_ops.clip_rect(&inside);
        return;
    }
    display_ops.clip_rect(&v.drawing_area);
    // A viewport from 100 to 200 gets a frame from 98 to 202. Where that passes the edge of the
    // drawing area, the overlap is framed instead, so the side is drawn along the edge and not
    // clipped away.
    Rect frame = grown(vp, 2), clipped;
    if (display_ops.rects_overlap(&frame, &v.drawing_area, &clipped)) {
        display_ops.pen_color(colour);
        display_ops.frame_rect(&clipped);
    }
    const Rect inside = rect_of(vp);
    display_ops.clip_rect(&inside);
}

void frame_all_viewports() {
    const ViewerScreen& v = viewer_screen;
    set_drawing_port();
    display_ops.clip_rect(&v.drawing_area);
    display_ops.back_color(display_state.dark_on_light ? 7 : 0);
    display_ops.erase_rect(&v.drawing_area);
    if (viewport_count <= 1) return;
    display_ops.pen_color(display_state.dark_on_light ? 0 : 7);
    for (int i = 0; i < viewport_count && i < VIEWPORT_MAX; ++i) {
        const Rect r = grown(viewports[i], 1);
        display_ops.frame_rect(&r);
    }
}

void show_status(bool is_block, const char* block_name) {
    const ViewerScreen& v = viewer_screen;
    const Port caller = display_ops.current_port();
    char text[STATUS_SIZE];
    if (is_block)
        std::snprintf(text, sizeof text, "Block: %s", block_name ? block_name : "");
    else
        std::snprintf(text, sizeof text, "File: %s", viewport_now().file_name);
    draw_menu_label(text, static_cast<int16_t>(v.menu_bounds[4] + v.menu_bounds[1]));
    display_ops.set_port(caller);
}

}  // namespace virda

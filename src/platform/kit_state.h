#pragma once
// The graphics kit's one state record, shared by its source files.
#include <algorithm>
#include <cstdint>

#include "platform/kit.h"

namespace virda::kit {

constexpr size_t FONT_IMAGE_MAX = 2200;

struct MouseState {
    bool started = false;
    int x = 0, y = 0;  // screen pixels
    int left = 0, top = 0, right = 639, bottom = 479;
    int scale_a = 1, scale_b = 1;
    int remainder_x = 0, remainder_y = 0;  // scaled motion not yet a whole pixel
    int held = 0;                          // buttons the host reports down
    int click = 0;                         // a scripted click's buttons
    int click_phase = 0;  // 1: the next read sees it pressed, 2: the one after released
    bool seen = true;     // read_mouse has run since the host last changed the buttons
    int show_level = -1;  // visible at 0; shows stop there, hides go below
    // All the motion the host reported (not the program's own moves of the pointer).
    long host_motion_x = 0, host_motion_y = 0;
};

struct KitState {
    const Mode* mode = nullptr;
    bool graphics_on = false;
    Screen screen;
    Port default_port;
    Port* port = &default_port;
    // use_font copies a valid image here, so a caller may free its own buffer.
    uint8_t font_image[FONT_IMAGE_MAX] = {};
    bool font_loaded = false;
    bool screen_dirty = false;
    MouseState mouse;
};

// The kit's state, made at first use (static initialisers of other files may draw). Called
// for every line and pixel: inline, one test once it exists.
extern KitState* kit_state;
KitState& make_state();
inline KitState& state() {
    return kit_state ? *kit_state : make_state();
}

// Drawing helpers, in screen coordinates.
struct Clip {
    int left, top, right, bottom;  // screen coordinates, inclusive; empty when left > right
};
// The current port's clip rectangle on the screen; inline, as every line asks for it.
inline Clip port_clip() {
    const KitState& s = state();
    const Port* p = s.port;
    Clip c{p->clip.left + p->origin_x, p->clip.top + p->origin_y, p->clip.right + p->origin_x,
           p->clip.bottom + p->origin_y};
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    c.right = std::min(c.right, s.screen.width - 1);
    c.bottom = std::min(c.bottom, s.screen.height - 1);
    return c;
}
uint8_t colour_bits(int colour);                         // a colour as the mode stores it
void plot(int x, int y, uint8_t value, int write_mode);  // clipped to the screen only
void note_drawing();                                     // the framebuffer changed: tell the host

const uint8_t* builtin_font();
void reset_mouse();

}  // namespace virda::kit

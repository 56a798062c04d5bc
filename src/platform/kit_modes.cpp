// Display modes, the framebuffer and switching between text and graphics.
#include <algorithm>

#include "platform/bios.h"
#include "platform/host_link.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace virda::kit {

namespace {

// The resolution figures give the viewer's pixel aspect (x / y + 0.135135) as a pixel's
// height over its width: 1 for the square-pixel modes; the low modes are shown stretched to
// 4:3, so 640x200 gives 2.4, 720x348 1.552 and 640x350 1.371.
const Mode MODES[] = {
    {4, 640, 480, 4, 32, 37},  // also id 0 and unknown ids
    {1, 640, 200, 1, 2265, 1000}, {2, 720, 348, 1, 1417, 1000}, {3, 640, 350, 4, 1236, 1000},
    {5, 800, 600, 4, 32, 37},     {6, 1024, 768, 4, 32, 37},    {7, 1280, 1024, 4, 32, 37},
    {8, 1920, 1080, 4, 32, 37},
};

int screen_pitch(int width) {
    return width > 0 && width % 1024 == 0 ? width + 64 : width;
}

void apply_mode(const Mode& m) {
    KitState& s = state();
    s.mode = &m;
    s.screen.width = m.width;
    s.screen.height = m.height;
    s.screen.pitch = screen_pitch(m.width);
    s.screen.pixels.assign(static_cast<size_t>(s.screen.pitch) * static_cast<size_t>(m.height), 0);
    init_port(&s.default_port);
}

}  // namespace

const uint32_t PALETTE[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

KitState* kit_state = nullptr;

namespace {
bool screen_wanted = true;  // false: init_mode_without_screen came before the first use
}  // namespace

KitState& make_state() {
    static KitState s = [] {
        KitState k;
        k.mode = &MODES[0];
        if (screen_wanted) k.screen.pixels.assign(static_cast<size_t>(640) * 480, 0);
        return k;
    }();
    kit_state = &s;
    return s;
}

const Mode& mode_for_display(int display_id) {
    for (const Mode& m : MODES)
        if (m.id == display_id) return m;
    return MODES[0];
}

int init_graphics(int negated_display_id) {
    apply_mode(mode_for_display(-negated_display_id));
    reset_mouse();
    return 0;
}

void init_mode_without_screen(int negated_display_id) {
    // Making and clearing a framebuffer nobody looks at was half of the page faults of a
    // small drawing's --info.
    screen_wanted = false;
    KitState& s = state();
    s.mode = &mode_for_display(-negated_display_id);
    s.screen.width = 0;
    s.screen.height = 0;
    s.screen.pitch = 0;
    std::vector<uint8_t>().swap(s.screen.pixels);
    init_port(&s.default_port);
    reset_mouse();
}

void set_display(int mode) {
    KitState& s = state();
    if (mode == 256) {
        s.graphics_on = true;
        std::fill(s.screen.pixels.begin(), s.screen.pixels.end(), uint8_t{0});
        bios::set_video_mode(bios::VideoMode::graphics);
    } else if (mode == 0) {
        s.graphics_on = false;
        bios::set_video_mode(bios::VideoMode::text);
    } else {
        return;
    }
    s.screen_dirty = true;
    platform::host().screen_changed();
}

void clear_text_screen() {
    bios::scroll_up(0, 0x07, 0, 0, bios::TEXT_ROWS - 1, bios::TEXT_COLUMNS - 1);
}

const Screen& screen() {
    return state().screen;
}

uint8_t* screen_pixels() {
    return state().screen.pixels.data();
}

int colour_mask() {
    return (1 << state().mode->bits_per_pixel) - 1;
}

void device_resolution(int* x, int* y) {
    if (x) *x = state().mode->x_resolution;
    if (y) *y = state().mode->y_resolution;
}

void screen_rect(Rect* r) {
    if (!r) return;
    const Screen& sc = state().screen;
    set_rect(r, 0, 0, static_cast<int16_t>(sc.width - 1), static_cast<int16_t>(sc.height - 1));
}

bool take_screen_dirty() {
    KitState& s = state();
    const bool was = s.screen_dirty;
    s.screen_dirty = false;
    return was;
}

void note_drawing() {
    state().screen_dirty = true;
    platform::host().screen_changed();
}

void reset() {
    KitState& s = state();
    s.graphics_on = false;
    s.font_loaded = false;
    s.port = &s.default_port;
    apply_mode(MODES[0]);
    s.screen_dirty = false;
    s.mouse = MouseState{};
    reset_mouse();
}

}  // namespace virda::kit

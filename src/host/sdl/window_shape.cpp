/*
 * Turns a mode's pixel size into a display shape, that shape into a window size, and shape and
 * output size into a centred rectangle, comparing window and output ratios by 64-bit cross
 * products instead of division.
 */
#include "host/sdl/window_shape.h"

#include <algorithm>
#include <cstdint>

namespace virda::host {

Extent shown_extent(int w, int h) {
    if (w * 9 == h * 16) return {w, h};
    if (w * 4 == h * 5) return {w, h};
    return {w, w * 3 / 4};
}

Extent window_extent(Extent shown, Extent desktop) {
    if (shown.w <= 0 || shown.h <= 0 || desktop.w <= 0 || desktop.h <= 0) return shown;
    const int room_w = desktop.w * 9 / 10, room_h = desktop.h * 9 / 10;
    if (shown.w > room_w || shown.h > room_h) {
        if (int64_t(room_w) * shown.h <= int64_t(room_h) * shown.w)
            return {room_w, std::max(1, int(int64_t(room_w) * shown.h / shown.w))};
        return {std::max(1, int(int64_t(room_h) * shown.w / shown.h)), room_h};
    }
    // Both sides are positive here and scale 1 already fits, so the loop ends: 640x480 on a
    // 1920x1080 desktop has 1728x972 of room and gets scale 2, 1280x960.
    int scale = 1;
    while ((scale + 1) * shown.w <= room_w && (scale + 1) * shown.h <= room_h) ++scale;
    return {shown.w * scale, shown.h * scale};
}

Placement place_screen(int w, int h, Extent shown, Extent out) {
    Placement p;
    if (w <= 0 || h <= 0 || shown.w <= 0 || shown.h <= 0 || out.w <= 0 || out.h <= 0) return p;
    // Wider than the shape: full height, bars left and right; else full width.
    if (int64_t(out.w) * shown.h > int64_t(out.h) * shown.w) {
        p.h = out.h;
        p.w = int((int64_t(out.h) * shown.w + shown.h / 2) / shown.h);
    } else {
        p.w = out.w;
        p.h = int((int64_t(out.w) * shown.h + shown.w / 2) / shown.w);
    }
    p.x = (out.w - p.w) / 2;
    p.y = (out.h - p.h) / 2;
    // A 640x350 screen shown as 640x480 fills 1280x960 exactly, yet is not whole: 960 is no
    // multiple of 350.
    p.whole = p.w % w == 0 && p.h % h == 0;
    return p;
}

}  // namespace virda::host

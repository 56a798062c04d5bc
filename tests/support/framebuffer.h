#pragma once
// Reading the kit's framebuffer in tests: the colour index of one pixel, and how many are lit.
#include <cstddef>
#include <cstdint>

#include "platform/kit.h"

namespace virda::test {

// The colour index at screen (x, y).
inline int screen_pixel(int x, int y) {
    const kit::Screen& s = kit::screen();
    return s.pixels[s.at(x, y)];
}

// The pixels of any colour but 0.
inline int lit_pixel_count() {
    int n = 0;
    for (uint8_t p : kit::screen().pixels) n += p != 0;
    return n;
}

}  // namespace virda::test

#pragma once
// Shared by the kit's tests: a fresh kit in graphics mode and pixel helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/bios.h"
#include "platform/kit.h"
#include "support/framebuffer.h"

namespace virda::kit_test {

class KitTest : public ::testing::Test {
  protected:
    void SetUp() override { enter(4); }
    void TearDown() override {
        kit::reset();
        bios::reset();
    }
    static void enter(int display_id) {
        bios::reset();
        kit::reset();
        kit::init_graphics(-display_id);
        kit::set_display(256);
    }
    static int at(int x, int y) { return test::screen_pixel(x, y); }
    static int count_set() { return test::lit_pixel_count(); }
    // The screen's rows one after the other, width pixels each.
    static std::vector<uint8_t> pixels() {
        const kit::Screen& s = kit::screen();
        std::vector<uint8_t> rows;
        for (int y = 0; y < s.height; ++y)
            rows.insert(rows.end(), s.pixels.begin() + std::ptrdiff_t(s.at(0, y)),
                        s.pixels.begin() + std::ptrdiff_t(s.at(s.width, y)));
        return rows;
    }
    // A pattern of every colour, so that exclusive-or and inversion show on each index.
    static void fill_pattern() {
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                kit::pen_color((x + y) % 16);
                kit::move_to(static_cast<int16_t>(x), static_cast<int16_t>(y));
                kit::line_to(static_cast<int16_t>(x), static_cast<int16_t>(y));
            }
    }
};

}  // namespace virda::kit_test

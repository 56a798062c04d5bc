#pragma once
// What the renderer's tests share: a plan view of scale 1 over a viewport of 300 x 200
// pixels, the clipped lines recorded as they reach the display, the kit's screen for pixel
// checks, and linetype records of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/line.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/tables.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/kit.h"
#include "render/draw_ops.h"
#include "render/lines.h"
#include "render/render_state.h"
#include "services/shell_state.h"
#include "shell/program_state.h"
#include "support/framebuffer.h"

namespace virda {

struct Seg {
    int x1, y1, x2, y2;
    bool operator==(const Seg&) const = default;
};

inline std::vector<Seg> recorded;

inline void record_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t) {
    recorded.push_back({x1, y1, x2, y2});
}

inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
    return os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

class RenderTest : public ::testing::Test {
  protected:
    LinetypeRecord linetypes[3];

    void SetUp() override {
        kit::reset();
        kit::set_display(256);
        kit::pen_color(15);
        reset_program_state();
        shell.graphics_active = 1;
        Viewport& vp = viewport_now();
        vp.clip_left = 0, vp.clip_top = 0, vp.clip_right = 299, vp.clip_bottom = 199;
        vp.scale_x = vp.scale_y = 1;
        vp.offset_x = 0, vp.offset_y = 0;
        set_up_view();
        init_draw_ops();
        linetypes[0].dash_count = 1;
        linetypes[0].pattern_length = 1;
        linetypes[0].dashes[0] = 1;
        render_tables.linetypes = linetypes;
        render_tables.linetype_count = 3;
        recorded.clear();
        set_line_output(record_line);
    }
    void TearDown() override {
        set_line_output(nullptr);
        render_tables.linetypes = nullptr;
        render_tables.linetype_count = 0;
        recorded.clear();
        kit::reset();
    }

    // Linetype 1 with these elements (in pattern lengths), prepared as the walk needs it.
    void use_pattern(std::initializer_list<double> elements, double unit_length = 10) {
        LinetypeRecord& lt = linetypes[1];
        lt = LinetypeRecord{};
        for (double e : elements) lt.dashes[lt.dash_count++] = e;
        lt.pattern_length = unit_length;
        render_tables.ltscale = 1;
        prepare_linetypes();
        current_entity.entity_linetype = 1;
    }
    // Lines drawn with the pen on the kit's screen instead of recorded.
    static void draw_on_screen() { set_line_output(nullptr); }
    static int pixel(int x, int y) { return test::screen_pixel(x, y); }
    static int lit_pixels() { return test::lit_pixel_count(); }
};

}  // namespace virda

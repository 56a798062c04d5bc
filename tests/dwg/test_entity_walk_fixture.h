#pragma once
// A machine for the drawing reader's tests: a drawing written to C:, opened, and a viewport
// mapped by hand (1 pixel per unit, drawing y upwards from the bottom row of a 640x480
// screen), with every clipped line the walk draws recorded.
#include <string>
#include <vector>

#include "display/display_ops.h"
#include "display/display_state.h"
#include "display/line.h"
#include "dwg/entity_walk.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "shell/shell_fixture.h"

namespace virda::test {

struct DrawnLine {
    int x1, y1, x2, y2;
    int colour;  // the argument of the line request
    int pen;     // the kit's pen when it was drawn
    bool operator==(const DrawnLine&) const = default;
};

using Lines = std::vector<DrawnLine>;

inline std::vector<DrawnLine>& drawn_lines() {
    static std::vector<DrawnLine> lines;
    return lines;
}

inline void record_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    drawn_lines().push_back({x1, y1, x2, y2, colour, kit::current_port()->pen_colour});
}

inline std::ostream& operator<<(std::ostream& os, const DrawnLine& l) {
    return os << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") c" << l.colour
              << " pen " << l.pen;
}

class ReaderMachine : public ShellMachine {
  protected:
    static constexpr int BOTTOM = 479;

    void SetUp() override {
        ShellMachine::SetUp();
        reset_display_state();
        tables.reset();
        section.reset();
        entity_state.reset();
        reset_viewports();
        reset_viewing();
        kit::set_display(256);
        map_viewport(0, 0, 639, BOTTOM);
        drawn_lines().clear();
        set_line_output(record_line);
    }
    void TearDown() override {
        select_display_ops(platform::Variant::virda);  // a case may have picked virdaadi's
        set_line_output(nullptr);
        ShellMachine::TearDown();
        section.reset();
        tables.reset();
    }
    // The current viewport shows drawing (x, y) at pixel (x, BOTTOM - y).
    static void map_viewport(int left, int top, int right, int bottom) {
        Viewport& vp = viewport_now();
        vp.clip_left = left, vp.clip_top = top, vp.clip_right = right, vp.clip_bottom = bottom;
        vp.scale_x = vp.scale_y = 1;
        vp.offset_x = 0;
        vp.offset_y = BOTTOM;
        vp.content = CONTENT_DRAWING;
    }
    // Writes the drawing as C:\T.DWG and opens it; false when it does not open.
    bool open(DwgWriter& w) { return open_bytes(w.build()); }
    bool open_bytes(const std::vector<uint8_t>& bytes) {
        write(c + "/T.DWG", bytes);
        close_drawing();
        return open_drawing("C:\\T.DWG", 0) == 1;
    }
    static DrawnLine line(int x1, int y1, int x2, int y2, int colour) {
        return {x1, BOTTOM - y1, x2, BOTTOM - y2, colour, colour};
    }
    // Walks the drawing's own entities, recording from a clean list.
    int walk() {
        drawn_lines().clear();
        return draw_entities(drawing.header.entities_start, InBlock::no, 0, 0, 0);
    }
    // Opens the drawing (expecting it to open) and walks it; the lines drawn.
    Lines walked(DwgWriter& w) {
        EXPECT_TRUE(open(w));
        walk();
        return drawn_lines();
    }
};

}  // namespace virda::test

#pragma once
// The text frame that both text drawers place their characters in, and the strokes drawn in
// it. Internal to the text drawers.
#include <cstdint>

namespace virda {

// Pushes the frame: origin the insertion point (carried by the entity's extrusion when it
// has one), x axis along the baseline at the rotation, scales sx and sy (negated by the
// generation flags), the extrusion marked on the frame. With a thickness, its screen offset
// is taken from the frame origin.
void push_text_frame(double x, double y, double z, double sx, double sy, double rotation,
                     uint8_t generation);
void pop_text_frame();

// One stroke between two points of the frame (z = 0), with its thickness sides.
void draw_frame_stroke(double x1, double y1, double x2, double y2, int16_t colour);

// While shape arcs are drawn the frame carries the elevation and the extrusion, so the arc
// drawer must not apply them a second time. Restores the entity's values when it ends.
struct FrameArcScope {
    FrameArcScope();
    ~FrameArcScope();
    FrameArcScope(const FrameArcScope&) = delete;
    FrameArcScope& operator=(const FrameArcScope&) = delete;

  private:
    double elevation_;
    uint8_t has_extrusion_;
};

}  // namespace virda

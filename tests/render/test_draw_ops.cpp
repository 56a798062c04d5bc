/*
 * Checks which drawers the render settings put into the draw_ops table, and that the dashed line
 * drawer turns solid once linetypes are off. Where a test flips the linetypes flag directly and
 * then reads the table, it calls select_line_ops() in between to choose the entries again.
 */
#include "render/arcs.h"
#include "render/text_draw.h"
#include "render_fixture.h"

namespace virda {
namespace {

using DrawOpsTable = RenderTest;

TEST_F(DrawOpsTable, SettingsChooseTheEntriesAndTogglingTwiceRestoresThem) {
    set_render_settings(0, 0, 0, 0);
    EXPECT_EQ(draw_ops.draw_arc, draw_arc_plain);
    EXPECT_EQ(draw_ops.draw_wide_arc, draw_wide_arc_plain);
    EXPECT_EQ(draw_ops.draw_text, draw_text_plain);
    EXPECT_EQ(draw_ops.draw_line_solid, draw_line_solid);

    set_render_settings(7, 1, 1, 1);  // any nonzero byte of the configuration is on
    EXPECT_EQ(render.linetypes_enabled, 1);
    EXPECT_EQ(draw_ops.draw_arc, draw_arc_dashed);
    EXPECT_EQ(draw_ops.draw_wide_arc, draw_wide_arc_dashed);
    EXPECT_EQ(draw_ops.draw_text, draw_text_shapes);
    EXPECT_EQ(arc_segments(400, FULL_CIRCLE), 27);  // low resolution

    for (int i = 0; i < 2; ++i) {
        render.linetypes_enabled = !render.linetypes_enabled;
        select_line_ops();
    }
    EXPECT_EQ(draw_ops.draw_arc, draw_arc_dashed);
    EXPECT_EQ(draw_ops.draw_wide_arc, draw_wide_arc_dashed);
}

TEST_F(DrawOpsTable, WithLinetypesOffADashedLineEntityIsDrawnSolid) {
    use_pattern({0.5, -0.5});
    render.linetypes_enabled = 0;
    double x1 = 10, y1 = 0, z1 = 0, x2 = 110, y2 = 0, z2 = 0;
    viewport_now().offset_y = 50;
    // The call overwrites its coordinates with screen positions, so the offset turns y = 0 into
    // 50. It returns 0 repetitions while linetypes are off, which makes the line solid although a
    // pattern is set.
    const double n = line_to_screen(x1, y1, z1, x2, y2, z2, false);
    draw_line_dashed(pixel_to_int32(x1), pixel_to_int32(y1), pixel_to_int32(x2), pixel_to_int32(y2),
                     1, n);
    EXPECT_EQ(recorded, (std::vector<Seg>{{10, 50, 110, 50}}));
}

}  // namespace
}  // namespace virda

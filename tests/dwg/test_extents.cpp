// The extents a drawing is fitted to: the header's, or when they are unset, those of what
// the drawing draws, inserts expanded.
#include <gtest/gtest.h>

#include <cmath>

#include "dwg/extents.h"
#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

class Extents : public ReaderMachine {
  protected:
    // A few lines, one of them in a block inserted rotated and scaled: world x 2..52,
    // y -30..40, z 0..5.
    static void content(DwgWriter& w) {
        const uint16_t b = w.begin_block("B", {0, 0, 0});
        w.line({0, 0, 0}, {10, 0, 5});
        w.end_block();
        w.line({2, 1, 0}, {30, 40, 0});
        w.insert(b, {52, 0, 0}, {.x_scale = 3, .rotation = -1.5707963267948966});
    }
    // The viewport's mapping after the drawing is opened and fitted as the viewer does.
    Viewport fitted(DwgWriter& w) {
        EXPECT_TRUE(open(w));
        fit_view_to_drawing(0, 0, 1);
        return viewport_now();
    }
};

TEST_F(Extents, UnsetExtentsFitWhatIsDrawnAsStoredOnesWould) {
    const Vector3 unset_min{1e20, 1e20, 1e20}, unset_max{-1e20, -1e20, -1e20};
    DwgWriter stored("AC1009");
    content(stored);
    stored.header.ext_min = {2, -30, 0};
    stored.header.ext_max = {52, 40, 5};
    const Viewport want = fitted(stored);
    EXPECT_EQ(drawing.fit_from, EXTENTS_HEADER);

    struct Case {
        const char* name;
        Vector3 min, max;
    };
    const Case cases[] = {
        {"the unset box", unset_min, unset_max},
        {"min above max on one axis", {0, 0, 0}, {100, 100, -1}},
        {"not finite", {0, 0, 0}, {100, std::nan(""), 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1009");
        content(w);
        w.header.ext_min = {k.min.x, k.min.y, k.min.z};
        w.header.ext_max = {k.max.x, k.max.y, k.max.z};
        const Viewport got = fitted(w);
        EXPECT_EQ(drawing.fit_from, EXTENTS_MEASURED);
        EXPECT_NEAR(drawing.fit_min.x, 2, 1e-9);
        EXPECT_NEAR(drawing.fit_min.y, -30, 1e-9);
        EXPECT_NEAR(drawing.fit_max.x, 52, 1e-9);
        EXPECT_NEAR(drawing.fit_max.y, 40, 1e-9);
        EXPECT_NEAR(drawing.fit_max.z, 5, 1e-9);
        EXPECT_DOUBLE_EQ(got.scale_x, want.scale_x);
        EXPECT_DOUBLE_EQ(got.scale_y, want.scale_y);
        EXPECT_EQ(got.offset_x, want.offset_x);
        EXPECT_EQ(got.offset_y, want.offset_y);
        // The header's own values stay as stored, for the information box.
        EXPECT_EQ(drawing.ext_max.z, k.max.z);
    }
}

// Measuring draws nothing and leaves the walk's state as it was: the picture that follows is
// the one the stored extents give.
TEST_F(Extents, MeasuringDrawsNothingAndTheDrawingThatFollowsIsTheSame) {
    DwgWriter stored("AC1009");
    content(stored);
    stored.header.ext_min = {2, -30, 0};
    stored.header.ext_max = {52, 40, 5};
    fitted(stored);
    walk();
    const Lines want = drawn_lines();

    DwgWriter w("AC1009");
    content(w);
    w.header.ext_min = {1e20, 1e20, 1e20};
    w.header.ext_max = {-1e20, -1e20, -1e20};
    drawn_lines().clear();
    fitted(w);
    EXPECT_TRUE(drawn_lines().empty());
    walk();
    EXPECT_EQ(drawn_lines(), want);
}

TEST_F(Extents, NothingDrawnKeepsTheSavedViewsWindow) {
    DwgWriter w("AC1009");
    w.header.ext_min = {1e20, 1e20, 1e20};
    w.header.ext_max = {-1e20, -1e20, -1e20};
    w.header.view_centre_x = 100, w.header.view_centre_y = 50, w.header.view_height = 20;
    w.header.view_aspect = 2;
    w.line({1, 1, 0}, {2, 2, 0}).layer = w.add_layer("OFF", -1);
    fitted(w);
    EXPECT_EQ(drawing.fit_from, EXTENTS_SAVED_VIEW);
    // The saved view as opening fitted it to the drawing area: its centre and height.
    EXPECT_DOUBLE_EQ((drawing.fit_min.x + drawing.fit_max.x) / 2, drawing.view_centre_x);
    EXPECT_DOUBLE_EQ((drawing.fit_min.y + drawing.fit_max.y) / 2, drawing.view_centre_y);
    EXPECT_DOUBLE_EQ(drawing.fit_max.y - drawing.fit_min.y, drawing.view_height);
    EXPECT_DOUBLE_EQ(drawing.fit_max.x - drawing.fit_min.x, drawing.view_height * 2);
}

// The viewer's load: opened at the saved view direction, the fit already takes the measured
// extents.
TEST_F(Extents, OpeningAtTheSavedViewFitsTheMeasuredExtents) {
    DwgWriter stored("AC1009");
    content(stored);
    stored.header.ext_min = {2, -30, 0};
    stored.header.ext_max = {52, 40, 5};
    write(c + "/T.DWG", stored.build());
    ASSERT_EQ(open_drawing("C:\\T.DWG", 1), 1);
    const Viewport want = viewport_now();
    close_drawing();

    DwgWriter w("AC1009");
    content(w);
    w.header.ext_min = {1e20, 1e20, 1e20};
    w.header.ext_max = {-1e20, -1e20, -1e20};
    write(c + "/T.DWG", w.build());
    ASSERT_EQ(open_drawing("C:\\T.DWG", 1), 1);
    EXPECT_DOUBLE_EQ(viewport_now().scale_x, want.scale_x);
    EXPECT_EQ(viewport_now().offset_y, want.offset_y);
}

}  // namespace
}  // namespace virda::test

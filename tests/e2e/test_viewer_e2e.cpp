// The viewer through the real program in the headless host: `virda PLAN.DWG` shows the
// bundled floor plan; the user zooms, pans, goes back with Home, turns the view with Camera,
// meets the refusals and the menus, and leaves with Esc. Pictures are compared by palette
// index.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

// The default configuration gives the 640x480 screen: an 18-pixel menu bar, the drawing
// area from (1, 19) to (638, 478), one viewport over it, centred at (319, 248).
constexpr int CENTRE_X = 319, CENTRE_Y = 248;

// The Camera pop-up at 640x480: its port at (212, 111), inner rectangle (2, 2, 209, 269),
// column unit 41 and row unit 38. Centres of its elements on the screen:
struct At {
    int x, y;
};
constexpr At PLAN{316, 189}, FRNT{316, 227}, RGHT{357, 189}, LONGITUDE{358, 274},
    LATITUDE{358, 312};

std::string pick(At a) {
    return "Mouse(" + std::to_string(a.x) + "," + std::to_string(a.y) + ") Click(1) ";
}

struct Viewer : HeadlessMachine {
    Viewer() : HeadlessMachine("virda-view") {
        const std::string plan = read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
        EXPECT_FALSE(plan.empty());
        EXPECT_EQ(write_host_file(c + "/PLAN.DWG", std::vector<uint8_t>(plan.begin(), plan.end())), 1);
    }
    RunResult run(const std::string& keys) const {
        RunOptions o = options(keys);
        o.args = {"PLAN.DWG"};
        o.env["VIRDA_TRACE"] = "1";
        return run_program(VIRDA_PROGRAM, o);
    }
    host::IndexedImage shot(const std::string& name) const {
        host::IndexedImage image;
        EXPECT_EQ(host::read_png(shots + "/" + name + ".png", &image), 1) << name;
        return image;
    }
};

int beeps(const RunResult& r) {
    int n = 0;
    for (size_t at = r.err.find("beep"); at != std::string::npos; at = r.err.find("beep", at + 1)) ++n;
    return n;
}

// The viewer ended by its own Esc, not by the script running out.
void expect_clean_end(const RunResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("exhausted"), std::string::npos) << r.err;
}

// The drawing area inside the current viewport's frame: with one viewport the highlighted
// frame lies on the viewport's own edge, which every redraw clears.
std::vector<uint8_t> inner(const host::IndexedImage& im);

// Pixels of a rectangle of the screen (inclusive).
std::vector<uint8_t> area(const host::IndexedImage& im, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.push_back(im.pixels[static_cast<size_t>(y) * im.width + x]);
    return out;
}

std::vector<uint8_t> inner(const host::IndexedImage& im) {
    return area(im, 2, 20, 637, 477);
}

TEST(Viewer, ZoomPanAndHomeBackToTheFullViewThenHalving) {
    Viewer v;
    const std::string keys = "Shot(full) Enter " + pick({CENTRE_X + 100, CENTRE_Y + 70}) +
                             "Shot(zoomed) " + pick({300, 200}) + pick({303, 204}) +
                             "Shot(panned) Home Shot(home) Home Shot(half) Esc";
    const RunResult r = v.run(keys);
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0);
    const auto full = v.shot("full"), zoomed = v.shot("zoomed"), panned = v.shot("panned");
    const auto home = v.shot("home"), half = v.shot("half");
    ASSERT_EQ(full.width, 640);
    ASSERT_EQ(full.height, 480);
    EXPECT_NE(inner(zoomed), inner(full));
    EXPECT_NE(inner(panned), inner(zoomed));  // two picks 3 and 4 pixels apart: a pan
    EXPECT_EQ(inner(home), inner(full));      // exactly the first picture again
    EXPECT_NE(inner(half), inner(full));
}

TEST(Viewer, ZoomingPastTheLimitBeepsAndKeepsTheView) {
    Viewer v;
    // Boxes of 13 pixels: each zoom about 35 times closer; the third would pass 9000.
    const std::string zoom = "Enter Right Down Enter ";
    // After the refusal the cursor goes back to the centre (F1) for the comparison.
    const RunResult r = v.run(zoom + zoom + "Shot(deep) " + zoom + "F1 Shot(refused) Esc");
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 1);
    EXPECT_EQ(inner(v.shot("refused")), inner(v.shot("deep")));
}

TEST(Viewer, CameraPresetsTurnTheView) {
    Viewer v;
    // F1 puts the cursor back in the centre where the bar left it at the top.
    const std::string keys = "Shot(plan) C " + pick(PLAN) + "F1 Shot(plan_again) C " + pick(LATITUDE) +
                             "\"0\" Enter " + pick(FRNT) + "Shot(front) C " + pick(RGHT) +
                             "Shot(right) C " + pick(PLAN) + "Shot(back_to_plan) Esc";
    const RunResult r = v.run(keys);
    expect_clean_end(r);
    const auto plan = inner(v.shot("plan"));
    EXPECT_EQ(inner(v.shot("plan_again")), plan);  // PLAN in plan view: no change
    EXPECT_NE(inner(v.shot("front")), plan);
    // A flat plan seen from the side is a line along the bottom edge.
    EXPECT_NE(area(v.shot("right"), 1, 19, 638, 478), area(v.shot("front"), 1, 19, 638, 478));
    EXPECT_EQ(inner(v.shot("back_to_plan")), plan);
}

TEST(Viewer, TypedLongitudeIsShownReduced) {
    Viewer v;
    const std::string keys = "C " + pick(LONGITUDE) + "Shot(before) \"400\" Enter Shot(typed400) Esc " +
                             "C " + pick(LONGITUDE) + "\"40\" Enter Shot(typed40) Esc Esc";
    const RunResult r = v.run(keys);
    expect_clean_end(r);
    // The longitude field (pop-up port at 212, 111; field 104..189 x 154..173).
    const auto field = [&](const std::string& name) { return area(v.shot(name), 316, 265, 401, 284); };
    EXPECT_NE(field("typed400"), field("before"));
    EXPECT_EQ(field("typed400"), field("typed40"));
}

TEST(Viewer, RefusalsMenusAndThePlotMessage) {
    Viewer v;
    // F5 with one viewport; "P" (Plot) with its message box; PgUp four times makes the
    // arrow step 192, so two Ups reach the menu bar; "O" opens the OPTIONS pull-down, Esc
    // closes it, Down leaves the bar, Esc the viewer.
    const std::string keys = "Shot(start) F5 P Shot(plot) Space Shot(after_plot) PgUp PgUp PgUp PgUp "
                             "Up Up Shot(bar) O Shot(pull) Esc Shot(pull_left) Down Shot(back) Esc";
    const RunResult r = v.run(keys);
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 2);  // F5 and Plot
    const auto start = v.shot("start"), plot = v.shot("plot");
    // The message box: the middle third, yellow, over the drawing; gone afterwards.
    EXPECT_EQ(plot.pixels[static_cast<size_t>(205) * 640 + 230], 14);
    // (away from the crosshair, which the menu bar leaves at the top row)
    EXPECT_EQ(area(v.shot("after_plot"), 330, 255, 424, 295), area(start, 330, 255, 424, 295));
    // The pull-down hangs below the bar at OPTIONS and leaves nothing behind.
    const auto bar = v.shot("bar"), pull = v.shot("pull"), left = v.shot("pull_left");
    EXPECT_NE(area(pull, 60, 19, 260, 140), area(bar, 60, 19, 260, 140));
    EXPECT_EQ(area(left, 60, 19, 260, 140), area(bar, 60, 19, 260, 140));
    EXPECT_NE(area(bar, 0, 0, 639, 17), area(start, 0, 0, 639, 17));  // an entry highlighted
    EXPECT_EQ(area(v.shot("back"), 0, 0, 639, 17), area(start, 0, 0, 639, 17));
}

}  // namespace
}  // namespace virda::test

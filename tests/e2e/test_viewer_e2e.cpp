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
#include "support/run_checks.h"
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
constexpr At PLAN{316, 189}, FRNT{316, 227}, RGHT{357, 189}, BACK{316, 151}, EXIT{317, 351},
    LONGITUDE{358, 274}, LATITUDE{358, 312};

// The OPTIONS pull-down hangs from x = 98 below the bar, one 16-pixel cell per item from
// y = 19: "Layers", the third, is centred at (130, 58). UTILITY's bar entry is at x 172..
// 250 (a point of it: (205, 8)).
constexpr At LAYERS_ITEM{130, 58}, UTILITY_ENTRY{205, 8};

std::string move(At a) {
    return "Mouse(" + std::to_string(a.x) + "," + std::to_string(a.y) + ") ";
}

std::string pick(At a) {
    return "Mouse(" + std::to_string(a.x) + "," + std::to_string(a.y) + ") Click(1) ";
}

struct Viewer : HeadlessMachine {
    Viewer() : HeadlessMachine("virda-view") {
        const std::string plan =
            read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
        EXPECT_FALSE(plan.empty());
        EXPECT_EQ(write_host_file(c + "/PLAN.DWG", std::vector<uint8_t>(plan.begin(), plan.end())),
                  1);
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

// The drawing area inside the current viewport's frame: with one viewport the highlighted
// frame lies on the viewport's own edge, which every redraw clears.
std::vector<uint8_t> inner(const host::IndexedImage& im);

// Pixels of a rectangle of the screen (inclusive).
std::vector<uint8_t> area(const host::IndexedImage& im, int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            out.push_back(im.pixels[static_cast<size_t>(y) * im.width + x]);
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
    const std::string keys = "Shot(plan) C " + pick(PLAN) + "F1 Shot(plan_again) C " +
                             pick(LATITUDE) + "\"0\" Enter " + pick(FRNT) + "Shot(front) C " +
                             pick(RGHT) + "Shot(right) C " + pick(PLAN) + "Shot(back_to_plan) Esc";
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
    const std::string keys = "C " + pick(LONGITUDE) +
                             "Shot(before) \"400\" Enter Shot(typed400) Esc " + "C " +
                             pick(LONGITUDE) + "\"40\" Enter Shot(typed40) Esc Esc";
    const RunResult r = v.run(keys);
    expect_clean_end(r);
    // The longitude field (pop-up port at 212, 111; field 104..189 x 154..173).
    const auto field = [&](const std::string& name) {
        return area(v.shot(name), 316, 265, 401, 284);
    };
    EXPECT_NE(field("typed400"), field("before"));
    EXPECT_EQ(field("typed400"), field("typed40"));
}

TEST(Viewer, RefusalsMenusAndThePlotMessage) {
    Viewer v;
    // F5 with one viewport; "P" (Plot) with its message box; PgUp four times makes the
    // arrow step 192, so two Ups reach the menu bar; "O" opens the OPTIONS pull-down, Esc
    // closes it, Down leaves the bar, Esc the viewer.
    const std::string keys =
        "Shot(start) F5 P Shot(plot) Space Shot(after_plot) PgUp PgUp PgUp PgUp "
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

// Found in review: a pick ended the tracking of the item under the pointer before the move
// and counted for that item. Mouse + Click come in one poll: the move onto "Layers" and the
// pick there must give the Layers list, not Camera (tracked, the first).
TEST(Viewer, MoveOntoAnotherPullDownItemAndClickActsOnThatItem) {
    Viewer v;
    const RunResult r =
        v.run("Shot(start) O " + pick(LAYERS_ITEM) + "Shot(after) Esc Shot(closed) Down Esc");
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0);
    // The list's highlight bar, blue across its first row, where Camera has none.
    const auto after = v.shot("after");
    EXPECT_EQ(after.pixels[static_cast<size_t>(122) * 640 + 380], 1);
    EXPECT_EQ(area(v.shot("closed"), 330, 255, 424, 295),
              area(v.shot("start"), 330, 255, 424, 295));
}

// From a pull-down item straight into the bar over another entry: the old pull-down closes
// at once (and UTILITY's opens), not after one more event. F5 is a key the pull-down
// ignores: one more wait, at which the shot is taken.
TEST(Viewer, MoveFromAPullDownItemIntoTheBarClosesItAtOnce) {
    Viewer v;
    const RunResult r =
        v.run("Shot(start) O Shot(options) " + move(UTILITY_ENTRY) + "F5 Shot(utility) Esc Esc");
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0);
    const auto start = v.shot("start"), options = v.shot("options"), utility = v.shot("utility");
    // OPTIONS' pull-down (x 98..170) is gone; UTILITY's (from x 172) is open.
    EXPECT_NE(area(options, 100, 20, 168, 110), area(start, 100, 20, 168, 110));
    EXPECT_EQ(area(utility, 100, 20, 168, 110), area(start, 100, 20, 168, 110));
    EXPECT_NE(area(utility, 175, 20, 240, 110), area(start, 175, 20, 240, 110));
}

// The same in the Camera box: with BACK tracked, a move onto EXIT and a click leaves the
// view alone. The view is first turned to 45 degrees above the front, where BACK would show
// the plan from the other side (a second-button press onto BACK tracks it without a pick).
TEST(Viewer, MoveOntoExitWithBackTrackedAndClickLeavesTheViewAlone) {
    Viewer v;
    const std::string oblique =
        "C " + pick(LATITUDE) + "\"45\" Enter " + pick(FRNT) + "F1 Shot(oblique) ";
    const std::string keys = oblique + "C " + move(BACK) + "Click(2) Shot(tracked) " + pick(EXIT) +
                             "F1 Shot(exit) C " + pick(BACK) + "F1 Shot(back) Esc";
    const RunResult r = v.run(keys);
    expect_clean_end(r);
    const auto before = inner(v.shot("oblique"));
    // BACK shown pressed while tracked (its cell at 298..335 x 134..168).
    EXPECT_NE(area(v.shot("tracked"), 300, 136, 333, 166),
              area(v.shot("back"), 300, 136, 333, 166));
    EXPECT_EQ(inner(v.shot("exit")), before);
    EXPECT_NE(inner(v.shot("back")), before);  // BACK itself does turn it
}

// After F8 onto a drawing the program refuses, the viewport shows only its frame, and F7
// steps back from the refused file's name to the previous drawing, which is drawn again.
TEST(Viewer, NextOntoARefusedDrawingThenBackDrawsThePreviousOneAgain) {
    Viewer v;
    std::vector<uint8_t> old_version(200, 0);  // "AC1001": older than the program reads
    for (int i = 0; i < 6; ++i)
        old_version[static_cast<size_t>(i)] = static_cast<uint8_t>("AC1001"[i]);
    ASSERT_EQ(write_host_file(v.c + "/PLANX.DWG", old_version), 1);
    const RunResult r = v.run("Shot(first) F8 Space Shot(refused) F7 Shot(back) Esc");
    expect_clean_end(r);
    EXPECT_NE(r.err.find("message: Not a drawing or / unsupported version"), std::string::npos)
        << r.err;
    EXPECT_EQ(beeps(r), 0) << r.err;  // F7 found PLAN.DWG
    // Nothing in the refused viewport but the crosshair (row 248, column 319).
    const auto refused = v.shot("refused");
    int lit = 0;
    for (int y = 20; y <= 477; ++y)
        for (int x = 2; x <= 637; ++x)
            if (x != CENTRE_X && y != CENTRE_Y &&
                refused.pixels[static_cast<size_t>(y) * 640 + x] != 0)
                ++lit;
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(inner(v.shot("back")), inner(v.shot("first")));
}

// virda-render --fills draws the viewer's first picture: the same drawing area, pixel for
// pixel, as a headless viewer with area fills on (apart from the viewer's crosshair through
// the centre).
TEST(Viewer, ToolRenderWithFillsIsTheViewersFirstPicture) {
    Viewer v;
    const std::vector<uint8_t> config = default_config_bytes({.area_fills_enabled = 1});
    ASSERT_EQ(write_host_file(v.home + "/VIRDADEV.CFG", config), 1);
    const RunResult r = v.run("Shot(first) Esc");
    expect_clean_end(r);
    RunOptions o;
    o.args = {"--fills", v.c + "/PLAN.DWG", "-o", v.shots + "/tool.png"};
    const RunResult t = run_program(std::string(VIRDA_BINARY_DIR) + "/virda-render", o);
    ASSERT_EQ(t.status, 0) << t.err;
    const auto viewer = v.shot("first"), tool = v.shot("tool");
    ASSERT_EQ(tool.width, viewer.width);
    ASSERT_EQ(tool.height, viewer.height);
    int differ = 0, filled = 0;
    for (int y = 20; y <= 477; ++y)
        for (int x = 2; x <= 637; ++x) {
            if (x == CENTRE_X || y == CENTRE_Y) continue;
            const size_t at = static_cast<size_t>(y) * 640 + x;
            if (tool.pixels[at] != viewer.pixels[at]) ++differ;
            if (tool.pixels[at] != 0) ++filled;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(filled, 1000);  // a picture, not two empty screens
}

}  // namespace
}  // namespace virda::test

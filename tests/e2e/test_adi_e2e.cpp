// virdaadi and its ADI display driver in the headless host: each kind of driver that
// VIRDA_RESIDENT can make, and the start from inside the CAD program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "platform/adi_display.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"
#include "support/slide_writer.h"

namespace virda::test {
namespace {

struct Adi : HeadlessMachine {
    Adi() : HeadlessMachine("virda-adi") {
        const std::string plan =
            read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
        EXPECT_EQ(write_host_file(c + "/PLAN.DWG", std::vector<uint8_t>(plan.begin(), plan.end())),
                  1);
    }
    RunResult run(const std::string& residents, const std::string& keys,
                  std::vector<std::string> args = {"PLAN.DWG"}) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.env["VIRDA_RESIDENT"] = residents;
        return run_program(VIRDA_ADI_PROGRAM, o);
    }
    // The pixels of a rectangle of the shot, inclusive.
    std::vector<uint8_t> area(const std::string& name, int x0, int y0, int x1, int y1) const {
        host::IndexedImage image;
        std::vector<uint8_t> out;
        if (!host::read_png(shots + "/" + name + ".png", &image)) return out;
        for (int y = y0; y <= y1 && y < image.height; ++y)
            for (int x = x0; x <= x1 && x < image.width; ++x)
                out.push_back(image.pixels[size_t(y) * image.width + x]);
        return out;
    }
    // Pixels of the shot in rows [y0, y1) that are not the background colour 0.
    size_t lit(const std::string& name, int y0, int y1) const {
        host::IndexedImage image;
        if (!host::read_png(shots + "/" + name + ".png", &image)) return 0;
        size_t n = 0;
        for (int y = y0; y < y1 && y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += image.pixels[size_t(y) * image.width + x] != 0;
        return n;
    }
};

TEST(AdiE2E, DriversThatCannotServeEndTheProgramWithTheirMessage) {
    struct Case {
        const char* residents;
        std::vector<std::string> lines;
    } cases[] = {
        {"none", {"\nADI display driver not found at interrupt 0x7A"}},
        {"adi-display@7B", {"\nADI display driver not found at interrupt 0x7A"}},
        {"adi-display@7A:packet=0",
         {"\nYour ADI driver does not support the packet interface.",
          "\nContact the graphics card manufacturer and request for a newer driver."}},
        {"adi-display@7A:level=0",
         {"\nAbnormal program termination.\nUnsuccessful ADI initialization\npress a key."}},
        {"adi-display@7A:caps=0x0020",
         {"\nAbnormal program termination.\nADI driver doesn't support AUI\npress a key."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.residents);
        Adi m;
        RunResult r = m.run(k.residents, "Space");
        EXPECT_EQ(r.status, 1) << r.err;
        for (const std::string& line : k.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
}

// The drawing and the menu bar come through the driver whatever it can do; the OPTIONS
// pull-down opens over the drawing and leaves nothing behind, put back by the driver or,
// when it keeps no screen areas, by drawing the viewport again.
TEST(AdiE2E, ViewsThroughEveryKindOfDriver) {
    for (const char* residents :
         {"adi-display@7A", "adi-display@7A:caps=0x0010", "adi-display@7A:caps=0x00B1",
          "adi-display@7A:caps=0x0030:cell=8x16:status=470"}) {
        SCOPED_TRACE(residents);
        Adi m;
        RunResult r = m.run(residents, "Shot(view) O Shot(menu) Esc Shot(back) Down Esc");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("exhausted"), std::string::npos) << r.err;
        EXPECT_GT(m.lit("view", 20, 470), 3000u);  // the floor plan
        EXPECT_GT(m.lit("view", 0, 14), 500u);     // the menu bar's texts and background
        // (below the pointer's reach from the menu bar)
        EXPECT_NE(m.area("menu", 60, 40, 260, 140), m.area("view", 60, 40, 260, 140));
        EXPECT_EQ(m.area("back", 60, 40, 260, 140), m.area("view", 60, 40, 260, 140));
    }
}

TEST(AdiE2E, FromInsideTheCadProgramItNeedsItsParameters) {
    Adi m;
    RunResult r = m.run("adi-display@7A", "Space", {"PLAN.DWG", "/ACAD"});
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* line :
         {"\nYou must configure VIRDAADI.EXE before using Virda! inside AutoCAD.",
          "\nTo do this, type at the DOS prompt:\n\tVIRDAADI /RECONFIG",
          "\nSelect option \"A\" and respond to the prompts.", "\npress a key."})
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;

    // With the parameters as the configuration writes them it starts in graphics.
    std::vector<uint8_t> prm(58, 0);
    auto put = [&](int at, int v) {
        prm[at] = static_cast<uint8_t>(v & 0xFF);
        prm[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // (the driver's graphics area lies below its 14-row status line)
    put(0, 1), put(4, 0x8077), put(6, 6), put(8, 639), put(10, 465), put(20, 4), put(24, 1);
    put(26, 1), put(30, 0x30), put(44, 8), put(46, 14);
    ASSERT_EQ(write_host_file(m.home + "/VIRDAADI.PRM", prm), 1);
    r = m.run("adi-display@7A", "Shot(acad) Esc", {"PLAN.DWG", "/ACAD"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_GT(m.lit("acad", 20, 470), 3000u);
    // The menu bar is the driver's second text row, below the CAD program's status line.
    const std::vector<uint8_t> menu = m.area("acad", 630, 14, 630, 27),
                               status = m.area("acad", 630, 0, 630, 13);
    EXPECT_EQ(menu, std::vector<uint8_t>(14, adi_driver::palette_index(-12)));
    EXPECT_EQ(status, std::vector<uint8_t>(14, 0));

    // A short or damaged one is no description: the instructions again.
    for (size_t keep : {size_t(57), size_t(58)}) {
        std::vector<uint8_t> bad(prm.begin(), prm.begin() + keep);
        if (keep == 58) bad[47] = 0x10;  // a text line 4110 pixels high
        ASSERT_EQ(write_host_file(m.home + "/VIRDAADI.PRM", bad), 1);
        r = m.run("adi-display@7A", "Space", {"PLAN.DWG", "/ACAD"});
        EXPECT_EQ(r.status, 1) << keep;
        EXPECT_NE(r.out.find("\nSelect option \"A\" and respond"), std::string::npos) << r.out;
    }
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    const std::string s = read_host_text(path);
    return {s.begin(), s.end()};
}
int word_at(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : -1;
}

// [A]: No to both questions, "7" alone refused, "7b" taken; saving has the driver at 0x7B
// describe itself into VIRDAADI.PRM, then writes VIRDADEV.CFG.
TEST(AdiE2E, TheConfigurationWritesTheDriversParameters) {
    Adi m;
    const std::string keys = "A N N 7 Enter \"7b\" Enter Shot(adi) Space S";
    RunResult r = m.run("adi-display@7B:cell=8x16", keys, {"/RECONFIG"});
    EXPECT_EQ(r.status, 9) << r.err << r.out;
    const std::string screen = m.text_shot("adi");
    EXPECT_NE(screen.find("Configure ADI Display Driver"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Hexadecimal interrupt code <7A>: 7B"), std::string::npos) << screen;
    const std::vector<uint8_t> prm = file_bytes(m.home + "/VIRDAADI.PRM");
    ASSERT_EQ(prm.size(), 58u);
    EXPECT_EQ(word_at(prm, 0), 1);
    EXPECT_EQ(word_at(prm, 4), 0x8074);
    EXPECT_EQ(word_at(prm, 8), 639);
    EXPECT_EQ(word_at(prm, 46), 16);
    const std::vector<uint8_t> cfg = file_bytes(m.home + "/VIRDADEV.CFG");
    EXPECT_EQ(word_at(cfg, 13), 0x7B);
    EXPECT_EQ(word_at(cfg, 15), 0x8074);

    // Yes to both puts the bits back; the driver is not at 0x7B any more: the program ends
    // with the number, and neither file changes.
    r = m.run("adi-display@7A", "A Y Y Enter Shot(kept) Space S Space", {"/RECONFIG"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(m.text_shot("kept").find("Hexadecimal interrupt code <7A>: 7B"), std::string::npos);
    EXPECT_NE(r.out.find("\n ADI display driver not found at interrupt 0x7B "), std::string::npos)
        << r.out;
    EXPECT_EQ(file_bytes(m.home + "/VIRDADEV.CFG"), cfg);
    EXPECT_EQ(file_bytes(m.home + "/VIRDAADI.PRM"), prm);
}

// ---- The viewer through the driver -----------------------------------------------------------

// A square of solid fill in the upper left quarter of a 100 x 100 drawing. The default
// driver (8x14 cells) has its graphics area on rows 14 to 479; the fit (scale 4.63) puts the
// square on columns 47 to 93 and rows 61 to 108.
struct Square : Adi {
    Square() {
        EXPECT_EQ(write_host_file(
                      home + "/VIRDADEV.CFG",
                      default_config_bytes({.linetypes_enabled = 1, .area_fills_enabled = 1})),
                  1);
        DwgWriter w("AC1009");
        w.header.ext_min = {0, 0, 0};
        w.header.ext_max = {100, 100, 0};
        w.line({0, 0, 0}, {100, 0, 0});
        w.solid({10, 80, 0}, {20, 80, 0}, {10, 90, 0}, {20, 90, 0}, {.colour = 1});
        EXPECT_EQ(write_host_file(c + "/SQUARE.DWG", w.build()), 1);
    }
    int pixel(const std::string& shot, int x, int y) const {
        const std::vector<uint8_t> p = area(shot, x, y, x, y);
        return p.empty() ? -1 : p[0];
    }
};

std::string pick_at(int x, int y) {
    return "Mouse(" + std::to_string(x) + "," + std::to_string(y) + ") Click(1) ";
}

// A box drawn round the square zooms to it and a pick on it pans it to the middle: the
// pointer's rows meet the upward y of the driver's graphics area the right way up.
TEST(AdiE2E, ZoomAndPanGoWhereThePointerPicks) {
    Square m;
    RunResult r = m.run("adi-display@7A",
                        "Shot(full) " + pick_at(40, 55) + pick_at(100, 115) + "Shot(zoomed) Esc",
                        {"SQUARE.DWG"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(m.pixel("full", 70, 85), adi_driver::palette_index(1));
    EXPECT_EQ(m.pixel("full", 70, 300), 0);
    size_t red = 0;
    for (uint8_t p : m.area("zoomed", 0, 14, 639, 479)) red += p == adi_driver::palette_index(1);
    EXPECT_GT(red, 640u * 466 / 3);  // the box is square: the square fills its height

    r = m.run("adi-display@7A",
              pick_at(70, 85) + pick_at(70, 85) + "Mouse(639,2) Right Shot(panned) Esc",
              {"SQUARE.DWG"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(m.pixel("panned", 330, 250), adi_driver::palette_index(1));  // the middle
    EXPECT_EQ(m.pixel("panned", 70, 85), 0);
}

// The menus are the driver's text cells: the pull-down's item under the pointer is written
// again with the highlight word (the driver swaps its colours), the others not; the Plot
// message is virdaadi's own text. A driver that keeps no screen areas has the viewport drawn
// again when the message box closes.
TEST(AdiE2E, MenusAndBoxesInTheDriversCells) {
    Square m;
    RunResult r = m.run("adi-display@7A", "O Shot(pulled) Esc Esc", {"SQUARE.DWG"});
    EXPECT_EQ(r.status, 0) << r.err;
    // OPTIONS starts at column 12; its items from column 13, "Camera" padded to 7 cells.
    const int menu_back = adi_driver::palette_index(-12),
              menu_text = adi_driver::palette_index(-13);
    EXPECT_EQ(m.pixel("pulled", 155, 20), menu_text);  // row 1, the highlighted Camera
    EXPECT_EQ(m.pixel("pulled", 155, 34), menu_back);  // row 2, Blocks
    EXPECT_EQ(m.pixel("pulled", 100, 10), menu_text);  // OPTIONS itself, highlighted
    EXPECT_EQ(m.pixel("pulled", 20, 10), menu_back);   // ESC not

    // UTILITY's Linetypes (row 6 of the pull-down) asks "Disable" on the bar from column 1,
    // "linestyle support?" from column 9.
    r = m.run("adi-display@7A", "U " + pick_at(200, 90) + "Shot(asked) N Esc", {"SQUARE.DWG"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto written = [&](int column) {
        for (uint8_t p : m.area("asked", column * 8, 0, column * 8 + 7, 13))
            if (p == menu_text) return true;
        return false;
    };
    EXPECT_FALSE(written(0));
    EXPECT_TRUE(written(1));
    EXPECT_FALSE(written(8));
    EXPECT_TRUE(written(9));

    for (const char* residents : {"adi-display@7A", "adi-display@7A:caps=0x0010"}) {
        SCOPED_TRACE(residents);
        RunOptions o =
            m.options("Mouse(639,2) Right Shot(before) P Shot(message) Space Shot(after) Esc");
        o.args = {"SQUARE.DWG"};
        o.env["VIRDA_RESIDENT"] = residents;
        o.env["VIRDA_TRACE"] = "1";
        r = run_program(VIRDA_ADI_PROGRAM, o);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("message: Plot function is / not available\n"), std::string::npos)
            << r.err;
        // The box over the middle of the screen, the square beside it left alone.
        EXPECT_EQ(m.pixel("message", 320, 240), adi_driver::palette_index(-15));
        EXPECT_EQ(m.pixel("message", 70, 85), adi_driver::palette_index(1));
        // Afterwards all of it as before (left of the cross-hair, now at the OPTIONS entry).
        EXPECT_EQ(m.area("after", 0, 30, 95, 470), m.area("before", 0, 30, 95, 470));
        EXPECT_EQ(m.area("after", 120, 30, 630, 470), m.area("before", 120, 30, 630, 470));
    }
}

// A slide through the driver: its point (0, 0) two pixels inside the viewport's left and
// lower edges, that is on the screen's third row from the bottom.
TEST(AdiE2E, ASlideStandsOnTheGraphicsAreasLowerEdge) {
    Adi m;
    SlideWriter s;
    s.colour(2).vector(0, 0, 639, 0).vector(0, 0, 0, 479).end();
    ASSERT_EQ(write_host_file(m.c + "/EDGE.SLD", s.build()), 1);
    RunResult r = m.run("adi-display@7A", "Mouse(639,2) Right Shot(slide) Esc", {"EDGE.SLD"});
    EXPECT_EQ(r.status, 0) << r.err;
    const int yellow = adi_driver::palette_index(2);
    EXPECT_EQ(m.area("slide", 100, 477, 100, 477), std::vector<uint8_t>{uint8_t(yellow)});
    EXPECT_EQ(m.area("slide", 100, 478, 100, 479), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(m.area("slide", 2, 300, 2, 300), std::vector<uint8_t>{uint8_t(yellow)});
    EXPECT_EQ(m.area("slide", 0, 300, 1, 300), (std::vector<uint8_t>{0, 0}));
}

// A button's frame drawn whole along its top and bottom edges: no text cell written over it.
void expect_whole_frame(const Adi& m, const std::string& shot, int x0, int y0, int x1, int y1) {
    const std::vector<uint8_t> frame(size_t(x1 - x0 + 1), adi_driver::palette_index(-18));
    EXPECT_EQ(m.area(shot, x0, y0, x1, y0), frame) << shot << " at " << x0 << "," << y0;
    EXPECT_EQ(m.area(shot, x0, y1, x1, y1), frame) << shot << " at " << x0 << "," << y1;
}

// The FILES box through the driver, on the driver's cells (at 640x480 its port at column 14,
// row 11: the lists' rows from y 182, 14 pixels each, the file list from x 384): a pick on
// SUB and then on OTHER.DWG loads that into the viewport. The box keeps no copy of the screen:
// Esc brings the picture back by drawing it again, from a driver that keeps no areas too.
// The Camera turns the plan to the right and back to plan.
TEST(AdiE2E, TheFilesBoxAndTheCameraThroughTheDriver) {
    Adi m;
    const std::string plan = read_host_text(m.c + "/PLAN.DWG");
    ASSERT_TRUE(std::filesystem::create_directories(m.c + "/SUB"));
    ASSERT_EQ(
        write_host_file(m.c + "/SUB/OTHER.DWG", std::vector<uint8_t>(plan.begin(), plan.end())), 1);
    const std::string aside = "Mouse(639,2) Right ";  // the pointer off the picture
    for (const char* residents : {"adi-display@7A", "adi-display@7A:caps=0x0010"}) {
        SCOPED_TRACE(residents);
        const RunResult r =
            m.run(residents,
                  "Enter V " + aside + "Shot(plan) F Shot(box) Esc " + aside + "Shot(esc) F " +
                      pick_at(150, 200) + pick_at(410, 188) + aside + "Shot(other) Esc Enter X",
                  {});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(m.area("box", 380, 250, 380, 250),
                  std::vector<uint8_t>{adi_driver::palette_index(-15)});
        // "DIRECTORY TREE" on the box's row 1 from its column 1, inside the frame 2 pixels in.
        EXPECT_EQ(m.area("box", 114, 156, 114, 156),
                  std::vector<uint8_t>{adi_driver::palette_index(-18)});
        EXPECT_NE(m.area("box", 120, 168, 231, 181), m.area("plan", 120, 168, 231, 181));
        expect_whole_frame(m, "box", 262, 278, 321, 295);  // EXIT, columns 19 to 25 of the box
        EXPECT_EQ(m.area("esc", 0, 30, 639, 479), m.area("plan", 0, 30, 639, 479));
        EXPECT_EQ(m.area("other", 0, 30, 639, 479), m.area("plan", 0, 30, 639, 479));
        // The status shows the file loaded: the name's pixels differ where "PLAN" and "OTHER"
        // do.
        EXPECT_NE(m.area("other", 320, 0, 400, 13), m.area("plan", 320, 0, 400, 13));
    }

    // At 640x480 the Camera's box lies on columns 23 to 55 and rows 8 to 24 of the driver's
    // 8x14 cells: its RGHT preset at (366, 174), PLAN at (312, 174), the latitude field at
    // (360, 287). 30 degrees up, from the right; then the plan again.
    // Each text on its own cell row inside its button: EXIT on row 23, the presets on 12.
    RunResult r = m.run("adi-display@7A", aside + "C Shot(camera) Esc Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    expect_whole_frame(m, "camera", 246, 320, 385, 337);
    expect_whole_frame(m, "camera", 342, 166, 377, 183);  // RGHT
    r = m.run("adi-display@7A", aside + "Shot(view) C " + pick_at(360, 287) + "\"30\" Enter " +
                                    pick_at(366, 174) + aside + "Shot(right) C " +
                                    pick_at(312, 174) + aside + "Shot(again) Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(m.area("right", 0, 14, 639, 479), m.area("view", 0, 14, 639, 479));
    EXPECT_EQ(m.area("again", 0, 14, 639, 479), m.area("view", 0, 14, 639, 479));
}

// ---- The same drawing in virda and in virdaadi ---------------------------------------------

// virda's drawing area at 640x480 lies inside its frame below an 18-row menu bar: columns 1
// to 638, rows 19 to 478. A driver with 20-row text cells puts its graphics area (0, 0, 639,
// 459) on rows 20 to 479, and its one viewport is that whole area: both fit the drawing to
// 457 rows, so a drawing whose height limits the fit comes out at the same scale. virdaadi's
// picture then lies one column further left (its viewport starts at column 0, virda's at 1)
// and on the same rows, give or take the one pixel by which the two fits truncate the other
// way; colours are read differently, so only lit and dark are compared.
constexpr const char* SAME_SCALE_DRIVER = "adi-display@7A:cell=8x20";

struct Comparison {
    size_t lit_virda = 0, lit_adi = 0;
    size_t unmatched = 0;  // lit pixels of either with nothing lit within a pixel in the other
};

// reach: how many pixels a lit pixel may stand off its place in the other picture.
Comparison compare_pictures(const host::IndexedImage& virda, const host::IndexedImage& adi,
                            int reach) {
    Comparison c;
    const int x0 = 3, x1 = 636, y0 = 21, y1 = 476;  // virda's columns; virdaadi's one less
    auto lit = [](const host::IndexedImage& im, int x, int y) {
        return im.pixels[size_t(y) * im.width + x] != 0;
    };
    auto near = [&](const host::IndexedImage& im, int x, int y, int shift) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (lit(im, x + dx - shift, y + dy)) return true;
        return false;
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (lit(virda, x, y)) {
                ++c.lit_virda;
                if (!near(adi, x, y, 1)) ++c.unmatched;
            }
            if (lit(adi, x - 1, y)) {
                ++c.lit_adi;
                if (!near(virda, x, y, 0)) ++c.unmatched;
            }
        }
    }
    return c;
}

// Shows the drawing first in virda and then in virdaadi; false when either shot is missing.
bool show_in_both(const std::string& path, int reach, Comparison* out) {
    Adi m;
    const std::string plan = read_host_text(path);
    if (write_host_file(m.c + "/SAME.DWG", std::vector<uint8_t>(plan.begin(), plan.end())) != 1)
        return false;
    // The pointer up at the right end of the menu bar takes the cross-hair off the picture,
    // and virdaadi's pointer strokes stay right of the columns compared.
    const std::string keys = "Mouse(639,2) Right Shot(same) Esc";
    RunOptions o = m.options(keys);
    o.args = {"SAME.DWG"};
    RunResult r = run_program(VIRDA_PROGRAM, o);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string virda_shot = m.shots + "/virda.png";
    std::filesystem::rename(m.shots + "/same.png", virda_shot);
    r = m.run(SAME_SCALE_DRIVER, keys, {"SAME.DWG"});
    EXPECT_EQ(r.status, 0) << r.err;
    host::IndexedImage a, b;
    if (!host::read_png(virda_shot, &a) || !host::read_png(m.shots + "/same.png", &b)) return false;
    if (a.width != 640 || a.height != 480 || b.width != 640 || b.height != 480) return false;
    *out = compare_pictures(a, b, reach);
    return true;
}

// A drawing taller than the area is wide, so that its height sets the scale in both: a frame,
// its diagonals, a circle and an arc, away from round numbers of pixels.
TEST(AdiE2E, ADrawingFillsBothDrawingAreasAlike) {
    ScratchDir dir("adi-same");
    DwgWriter w("AC1009");
    w.header.ext_min = {0, 0, 0};
    w.header.ext_max = {61.3, 100.7, 0};
    w.line({0, 0, 0}, {61.3, 0, 0});
    w.line({61.3, 0, 0}, {61.3, 100.7, 0});
    w.line({61.3, 100.7, 0}, {0, 100.7, 0});
    w.line({0, 100.7, 0}, {0, 0, 0});
    w.line({0, 0, 0}, {61.3, 100.7, 0});
    w.line({0, 100.7, 0}, {61.3, 0, 0});
    w.circle({30.1, 70.3, 0}, 17.9);
    w.arc({20.2, 25.4, 0}, 11.1, 0.3, 2.9);
    const std::vector<uint8_t> bytes = w.build();
    ASSERT_EQ(write_host_file(dir / "SAME.DWG", bytes), 1);
    Comparison c;
    ASSERT_TRUE(show_in_both(dir / "SAME.DWG", 1, &c));
    EXPECT_GT(c.lit_virda, 1500u);
    EXPECT_EQ(c.unmatched, 0u) << c.lit_virda << " lit in virda, " << c.lit_adi << " in virdaadi";
}

TEST(AdiE2E, CorpusDrawingsFillBothDrawingAreasAlike) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(VIRDA_CORPUS_DIR) / "dwg" /
                          "michal-josef-spacek__CAD-Format-DWG-AC1009" / "t" / "data";
    if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << VIRDA_CORPUS_DIR;
    int compared = 0;
    for (const char* rel :
         {"entity/line/LINE1.DWG", "entity/arc/ARC1.DWG", "entity/polyline/PL1.DWG",
          "entity/insert/INSERT1.DWG", "entity/dim/aligned/DIM1.DWG", "entity/text/TEXT1.DWG"}) {
        const fs::path path = root / rel;
        if (!fs::is_regular_file(path)) continue;
        SCOPED_TRACE(rel);
        Comparison c;
        ASSERT_TRUE(show_in_both(path.string(), 2, &c));
        ++compared;
        // A drawing whose width limits the fit is 637 / 635 larger in virdaadi (its one
        // viewport is the whole graphics area, two columns wider than virda's): far from the
        // lower left corner that moves a pixel by two.
        EXPECT_EQ(c.unmatched, 0u) << c.lit_virda << " lit in virda, " << c.lit_adi;
        const double ratio = c.lit_virda ? double(c.lit_adi) / double(c.lit_virda) : 1.0;
        EXPECT_NEAR(ratio, 1.0, 0.05) << c.lit_virda << " lit in virda, " << c.lit_adi;
    }
    if (compared == 0) GTEST_SKIP() << "none of the drawings compared is in the corpus";
}

}  // namespace
}  // namespace virda::test

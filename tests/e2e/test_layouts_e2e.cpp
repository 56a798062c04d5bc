// Viewport layouts, the Layers and Blocks lists and several files side by side, through the
// real programs in the headless host. Pictures are compared by palette index.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "platform/adi_display.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

// 640x480: the menu bar is 18 pixels high; the drawing port starts at screen (1, 19) and its
// drawing area is (0, 0, 637, 459): half a width 318, half a height 229. The ADI screen is
// 639 x 479, y upwards from its bottom row: half 319 and 239.
constexpr int PORT_X = 1, PORT_Y = 19, HALF_W = 318, HALF_H = 229, AREA_R = 637, AREA_B = 459;
constexpr int ADI_W = 639, ADI_H = 479;

// The layouts' cells, as the design gives them (half-widths and half-heights).
struct Cells {
    int count;
    int cell[4][4];
};
constexpr Cells LAYOUT[8] = {
    {1, {{0, 0, 2, 2}}},
    {4, {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}}},
    {2, {{0, 0, 1, 2}, {1, 0, 2, 2}}},
    {2, {{0, 0, 2, 1}, {0, 1, 2, 2}}},
    {3, {{0, 0, 1, 2}, {1, 0, 2, 1}, {1, 1, 2, 2}}},
    {3, {{0, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}}},
    {3, {{0, 0, 1, 1}, {1, 0, 2, 2}, {0, 1, 1, 2}}},
    {3, {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 2, 2}}},
};

struct Box {
    int l, t, r, b;
};

// Viewport i of layout k (1-8) in screen pixels (virda).
Box screen_viewport(int k, int i) {
    const Cells& c = LAYOUT[k - 1];
    if (c.count == 1) return {PORT_X, PORT_Y, PORT_X + AREA_R, PORT_Y + AREA_B};
    const int* x = c.cell[i];
    return {PORT_X + HALF_W * x[0] + 2, PORT_Y + HALF_H * x[1] + 2, PORT_X + HALF_W * x[2] - 2,
            PORT_Y + HALF_H * x[3] - 2};
}

// The layout pop-up's thumbnails at 640x480: its port at (212, 111); the centres of the
// left and right columns and of the four rows, on the screen.
std::string thumbnail(int k) {
    const int xs[2] = {264, 366}, ys[4] = {151, 205, 259, 313};
    return "Mouse(" + std::to_string(xs[(k - 1) % 2]) + "," + std::to_string(ys[(k - 1) / 2]) +
           ") Click(1)";
}

struct Layouts : HeadlessMachine {
    Layouts() : HeadlessMachine("virda-layouts") {}
    void drawing(const std::string& name, DwgWriter& w) const {
        EXPECT_EQ(write_host_file(c + "/" + name, w.build()), 1);
    }
    void sample(const std::string& name) const {
        const std::string s =
            read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
        EXPECT_EQ(write_host_file(c + "/" + name, std::vector<uint8_t>(s.begin(), s.end())), 1);
    }
    RunResult run(const std::string& keys, std::vector<std::string> args,
                  const char* program = VIRDA_PROGRAM) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.env["VIRDA_TRACE"] = "1";
        return run_program(program, o);
    }
    host::IndexedImage shot(const std::string& name) const {
        host::IndexedImage image;
        EXPECT_EQ(host::read_png(shots + "/" + name + ".png", &image), 1) << name;
        return image;
    }
};

int pixel(const host::IndexedImage& im, int x, int y) {
    return im.pixels[static_cast<size_t>(y) * im.width + x];
}

std::vector<uint8_t> area(const host::IndexedImage& im, Box b) {
    std::vector<uint8_t> out;
    for (int y = b.t; y <= b.b; ++y)
        for (int x = b.l; x <= b.r; ++x) out.push_back(static_cast<uint8_t>(pixel(im, x, y)));
    return out;
}

std::set<int> colours(const host::IndexedImage& im, Box b) {
    std::set<int> out;
    for (uint8_t p : area(im, b)) out.insert(p);
    return out;
}

Box inside(Box b) {
    return {b.l + 1, b.t + 1, b.r - 1, b.b - 1};
}

// A frame clipped to the drawing area, as the viewer draws it.
void outline(std::vector<bool>& on, Box b) {
    const Box area{PORT_X, PORT_Y, PORT_X + AREA_R, PORT_Y + AREA_B};
    b = {std::max(b.l, area.l), std::max(b.t, area.t), std::min(b.r, area.r),
         std::min(b.b, area.b)};
    auto set = [&](int x, int y) {
        if (x >= area.l && x <= area.r && y >= area.t && y <= area.b) on[y * 640 + x] = true;
    };
    for (int x = b.l; x <= b.r; ++x) set(x, b.t), set(x, b.b);
    for (int y = b.t; y <= b.b; ++y) set(b.l, y), set(b.r, y);
}

// An empty drawing shows only the frames: the drawing area's own, each viewport's one pixel
// outside it (with several), and the current one's highlight two pixels outside. Outside
// the current viewport (where the crosshair is, and with one viewport its highlight on its
// own edge) every pixel below the menu bar is lit exactly when a frame runs over it.
void expect_frames(const host::IndexedImage& im, int k) {
    std::vector<bool> on(640 * 480, false);
    const int count = LAYOUT[k - 1].count;
    for (int i = 0; i < count && count > 1; ++i) {
        const Box v = screen_viewport(k, i);
        outline(on, {v.l - 1, v.t - 1, v.r + 1, v.b + 1});
    }
    const Box current = screen_viewport(k, 0);
    outline(on, {current.l - 2, current.t - 2, current.r + 2, current.b + 2});
    int wrong = 0;
    for (int y = 18; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool edge = y == 18 || y == 479 || x == 0 || x == 639;
            const bool in_current =
                x >= current.l && x <= current.r && y >= current.t && y <= current.b;
            if (edge || in_current) continue;
            if ((pixel(im, x, y) != 0) != on[y * 640 + x]) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Layouts, EachLayoutFromThePopUpByPickAndByDigit) {
    for (int k = 1; k <= 8; ++k) {
        for (bool by_digit : {false, true}) {
            SCOPED_TRACE("layout " + std::to_string(k) + (by_digit ? " by digit" : " by pick"));
            Layouts m;
            DwgWriter w;
            m.drawing("EMPTY.DWG", w);
            const std::string choose = by_digit ? std::to_string(k) : thumbnail(k);
            const RunResult r = m.run("V Shot(popup) " + choose + " Shot(laid) Esc", {"EMPTY.DWG"});
            expect_clean_end(r);
            EXPECT_EQ(beeps(r), 0);
            expect_frames(m.shot("laid"), k);
        }
    }
}

// virdaadi lays the cells over the whole ADI screen with y upwards: viewport 0, the one in
// the upper left cell, is drawn last and current. A drawing that is its own border shows
// where: its lower left corner lands one pixel inside the viewport's left and lower edges.
TEST(Layouts, VirdaadiMeasuresTheCellsOnTheWholeScreenUpwards) {
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE("layout " + std::to_string(k));
        Layouts m;
        DwgWriter w;
        w.line({0, 0, 0}, {12, 0, 0});
        w.line({0, 0, 0}, {0, 9, 0});
        m.drawing("BORDER.DWG", w);
        const RunResult r = m.run(std::to_string(k).insert(0, "V ") + " Shot(laid) Esc",
                                  {"BORDER.DWG"}, VIRDA_ADI_PROGRAM);
        expect_clean_end(r);
        const int* cell = LAYOUT[k - 1].cell[0];
        const bool one = LAYOUT[k - 1].count == 1;
        // The driver's graphics area lies below its text row of 14-pixel cells.
        const int graphics_h = ADI_H - 14;
        const int left = one ? 0 : (ADI_W / 2) * cell[0] + 2;
        const int lower = one ? 0 : graphics_h - (graphics_h / 2) * cell[3] + 2;
        // Driver y counts from the bottom row: screen row = 479 - y.
        const int row = ADI_H - (lower + 1), column = left + 1;
        const auto im = m.shot("laid");
        EXPECT_NE(pixel(im, column + 20, row), 0) << "lower edge";
        EXPECT_NE(pixel(im, column, row - 20), 0) << "left edge";
        EXPECT_EQ(pixel(im, column + 20, row - 3), 0) << "above it";
        if (row + 1 < 480) {
            EXPECT_EQ(pixel(im, column + 20, row + 1), 0) << "below it";
        }
    }
}

// virdaadi's lists and layout pop-up on the driver's 8x14 cells, their box at column 23, row 8
// (pixel 184, 112). The list's bar is its entry written again with the driver's highlight,
// exactly on the entry's cell row; Down and Enter switch the second layer off, its "*" gone.
// A pick on a row acts on that row. The thumbnail under the pointer (layout 3 at the start)
// is framed three pixels outside its pick area, and a pick on it lays out what its digit does.
TEST(Layouts, VirdaadisListsAndLayoutPopUpOnTheDriversCells) {
    Layouts m;
    m.sample("PLAN.DWG");
    const int back = adi_driver::palette_index(-15), bar = adi_driver::palette_index(-16);
    RunResult r = m.run("Mouse(639,2) Right L Shot(list) Down Enter Shot(toggled) Esc Esc",
                        {"PLAN.DWG"}, VIRDA_ADI_PROGRAM);
    expect_clean_end(r);
    const auto list = m.shot("list"), toggled = m.shot("toggled");
    EXPECT_EQ(pixel(list, 300, 125), back);
    EXPECT_EQ(pixel(list, 300, 126), bar);  // screen row 9, the box's row 1
    EXPECT_EQ(pixel(list, 300, 139), bar);
    EXPECT_EQ(pixel(list, 300, 140), back);
    const Box star{192, 140, 199, 153};  // column 24 of row 10: the second layer's "*"
    EXPECT_EQ(colours(list, star).size(), 2u);
    EXPECT_EQ(colours(toggled, star), std::set<int>{bar});

    // Blocks: the third row (CHAIR, y 154 to 167) picked, once for the bar and once to show
    // it, as Down Down Enter shows it; DOOR, the first, is another picture.
    const Box view{0, 14, 639, 479};
    r = m.run("B Mouse(250,161) Click(1) Click(1) Mouse(639,2) Right Shot(picked) Esc Esc Esc",
              {"PLAN.DWG"}, VIRDA_ADI_PROGRAM);
    expect_clean_end(r);
    r = m.run("B Down Down Enter Mouse(639,2) Right Shot(keyed) Esc Esc Esc", {"PLAN.DWG"},
              VIRDA_ADI_PROGRAM);
    expect_clean_end(r);
    r = m.run("B Enter Mouse(639,2) Right Shot(door) Esc Esc Esc", {"PLAN.DWG"}, VIRDA_ADI_PROGRAM);
    expect_clean_end(r);
    EXPECT_EQ(area(m.shot("picked"), view), area(m.shot("keyed"), view));
    EXPECT_NE(area(m.shot("picked"), view), area(m.shot("door"), view));

    r = m.run("V Shot(popup) Mouse(248,182) Click(1) Mouse(639,2) Right Shot(picked) Esc",
              {"PLAN.DWG"}, VIRDA_ADI_PROGRAM);
    expect_clean_end(r);
    const auto popup = m.shot("popup");
    EXPECT_EQ(pixel(popup, 215, 180), adi_driver::palette_index(-18));
    EXPECT_EQ(pixel(popup, 215, 210), back);  // beside layout 5: no frame
    r = m.run("V 3 Mouse(639,2) Right Shot(keyed) Esc", {"PLAN.DWG"}, VIRDA_ADI_PROGRAM);
    expect_clean_end(r);
    EXPECT_EQ(area(m.shot("picked"), view), area(m.shot("keyed"), view));
}

// Two shots that differ inside `b` only along at most two rows and two columns: the
// crosshairs, each wherever its pointer was when the shot was taken.
bool same_but_crosshairs(const host::IndexedImage& one, const host::IndexedImage& two, Box b) {
    if (one.width != two.width || one.height != two.height) return false;
    std::map<int, int> rows, columns;
    auto differs = [&](int x, int y) { return pixel(one, x, y) != pixel(two, x, y); };
    for (int y = b.t; y <= b.b; ++y)
        for (int x = b.l; x <= b.r; ++x)
            if (differs(x, y)) ++rows[y], ++columns[x];
    std::set<int> long_rows, long_columns;
    for (auto [y, n] : rows)
        if (n > 40) long_rows.insert(y);
    for (auto [x, n] : columns)
        if (n > 40) long_columns.insert(x);
    if (long_rows.size() > 2 || long_columns.size() > 2) return false;
    for (int y = b.t; y <= b.b; ++y)
        for (int x = b.l; x <= b.r; ++x)
            if (differs(x, y) && !long_rows.count(y) && !long_columns.count(x)) return false;
    return true;
}

// F5 in four viewports maximizes the current one over the whole drawing area, as layout 1
// shows it, and F5 again gives the four back as they were; in both programs. (F5 acts with
// the pointer in the current viewport, the upper left one.)
TEST(Layouts, F5MaximizesTheCurrentViewportAndGivesTheLayoutBack) {
    for (const char* program : {VIRDA_PROGRAM, VIRDA_ADI_PROGRAM}) {
        SCOPED_TRACE(program);
        Layouts m;
        m.sample("PLAN.DWG");
        RunResult r =
            m.run("V 2 Mouse(100,100) Shot(four) F5 Shot(max) Mouse(100,100) F5 Shot(back) Esc",
                  {"PLAN.DWG"}, program);
        expect_clean_end(r);
        r = m.run("V 1 Mouse(100,100) Shot(one) Esc", {"PLAN.DWG"}, program);
        expect_clean_end(r);
        // Inside the current viewport's highlight; the three other viewports, which the
        // pointer does not reach, exactly.
        const Box inner{2, 21, 637, 477}, right{322, 20, 639, 479}, lower{0, 250, 639, 479};
        EXPECT_FALSE(same_but_crosshairs(m.shot("max"), m.shot("four"), inner));
        EXPECT_TRUE(same_but_crosshairs(m.shot("max"), m.shot("one"), inner));
        EXPECT_EQ(area(m.shot("back"), right), area(m.shot("four"), right));
        EXPECT_EQ(area(m.shot("back"), lower), area(m.shot("four"), lower));
    }
}

// Layout 3 from "Vports": both halves show the file. "TOP" switched off in the left one
// only; the right one, drawn again with its own layers, still shows it.
TEST(Layouts, ALayerSwitchedOffInOneViewportOnly) {
    Layouts m;
    DwgWriter w;
    const uint16_t top = w.add_layer("TOP", 1);
    w.line({0, 0, 0}, {12, 0, 0});
    w.line({0, 0, 0}, {0, 9, 0});
    w.line({0, 9, 0}, {12, 0, 0}, {.layer = top});
    m.drawing("TWO.DWG", w);
    // Layers: layer "0" is the first row, "TOP" the second. Esc closes the list, Down leaves
    // the bar; F2 goes to the right half and Home draws its full view (the pointer then
    // goes between the halves, taking the crosshair off); F1 and Home draw the left one
    // again (halved).
    const RunResult r = m.run(
        "V 3 Shot(both) L Down Enter Esc Down Shot(off) F2 Home Mouse(319,100) Tab Shot(right) F1 "
        "Home "
        "Shot(left) Esc",
        {"TWO.DWG"});
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0);
    const Box left = inside(screen_viewport(3, 0)), right = inside(screen_viewport(3, 1));
    const auto both = m.shot("both"), off = m.shot("off");
    std::set<int> layer_colours;
    for (int c : colours(both, left))
        if (!colours(off, left).count(c)) layer_colours.insert(c);
    ASSERT_EQ(layer_colours.size(), 1u);
    const int colour = *layer_colours.begin();
    // The right half's full view is the left one's first picture, layer and all.
    EXPECT_EQ(area(m.shot("right"), right), area(both, left));
    EXPECT_EQ(colours(m.shot("left"), left).count(colour), 0u);
    EXPECT_EQ(colours(m.shot("left"), right).count(colour), 1u);
}

// The sample's named blocks DOOR, WINDOW and CHAIR: the first shown alone, F8 past the last
// and F7 before the first beep; Esc back to the list and Esc again give the drawing back.
TEST(Layouts, BlocksShowsANamedBlockAloneAndTheViewReturns) {
    Layouts m;
    m.sample("PLAN.DWG");
    const RunResult r = m.run(
        "O Esc Shot(start) B Enter Shot(door) F8 Shot(window) F8 F8 F7 F7 F7 Shot(door2) "
        "Esc Shot(list) Esc Shot(back) Down Esc",
        {"PLAN.DWG"});
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 2);
    const Box view = inside(screen_viewport(1, 0));
    const auto start = m.shot("start"), door = m.shot("door");
    // Lit pixels of the viewport but for the crosshair, which the block display shows at the
    // viewport's centre (319, 248).
    auto lit = [&](const host::IndexedImage& im) {
        int n = 0;
        for (int y = view.t; y <= view.b; ++y)
            for (int x = view.l; x <= view.r; ++x)
                n += x != 319 && y != 248 && pixel(im, x, y) != 0;
        return n;
    };
    EXPECT_GT(lit(door), 0);
    EXPECT_LT(lit(door) * 10, lit(start));  // one door, not the plan
    EXPECT_NE(area(m.shot("window"), view), area(door, view));
    EXPECT_EQ(area(m.shot("door2"), view), area(door, view));
    EXPECT_EQ(area(m.shot("back"), view), area(start, view));
}

// Thirteen named blocks: twelve on the first page, one on the second; PG DN there does
// nothing, PG UP goes back. Picking the one of the second page shows the thirteenth: F8
// then beeps, F7 does not.
TEST(Layouts, ThirteenNamedBlocksGiveTwoPages) {
    Layouts m;
    DwgWriter w;
    for (int i = 1; i <= 13; ++i) {
        w.begin_block("B" + std::to_string(100 + i).substr(1), {0, 0, 0});
        w.line({0, 0, 0}, {double(i), 0, 0});
        w.end_block();
    }
    w.line({0, 0, 0}, {12, 9, 0});
    m.drawing("MANY.DWG", w);
    const RunResult r = m.run(
        "B Shot(p1) PgDn Shot(p2) PgDn Shot(p2b) PgUp Shot(p1b) PgDn Enter F8 F7 Esc Esc "
        "Down Esc",
        {"MANY.DWG"});
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 1);
    // List rows at 640x480: 16 pixels from screen y 114, x 215 to 418.
    auto row = [](int n) { return Box{220, 114 + 16 * n + 2, 410, 114 + 16 * n + 14}; };
    auto blank = [&](const host::IndexedImage& im, int n) {
        return colours(im, row(n)) == std::set<int>{14};
    };
    const auto p1 = m.shot("p1"), p2 = m.shot("p2");
    EXPECT_FALSE(blank(p1, 11));
    EXPECT_FALSE(blank(p2, 0));
    EXPECT_TRUE(blank(p2, 1));
    const Box list{215, 114, 418, 114 + 16 * 12};
    EXPECT_EQ(area(m.shot("p2b"), list), area(p2, list));
    EXPECT_EQ(area(m.shot("p1b"), list), area(p1, list));
}

// Without named blocks (only an anonymous one) the list is empty and a pick in it does
// nothing: Esc closes it with the drawing as it was.
TEST(Layouts, BlocksOfADrawingWithoutNamedBlocks) {
    Layouts m;
    DwgWriter w;
    w.begin_block("*D1", {0, 0, 0});
    w.line({0, 0, 0}, {5, 0, 0});
    w.end_block();
    w.line({0, 0, 0}, {12, 9, 0});
    m.drawing("NONE.DWG", w);
    const RunResult r = m.run(
        "O Esc Shot(start) B Shot(list) Enter Shot(picked) Esc Shot(back) Down Esc", {"NONE.DWG"});
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0);
    const auto list = m.shot("list");
    EXPECT_EQ(area(m.shot("picked"), {0, 0, 639, 479}), area(list, {0, 0, 639, 479}));
    const Box view = inside(screen_viewport(1, 0));
    EXPECT_EQ(area(m.shot("back"), view), area(m.shot("start"), view));
}

// The file manager's ^View with two tagged files: the layout pop-up comes up at once, "3"
// puts them side by side, each drawn in its half.
TEST(Layouts, TwoTaggedFilesWithCtrlVOpenSideBySide) {
    Layouts m;
    DwgWriter a, b;
    a.line({0, 0, 0}, {12, 9, 0});
    b.line({0, 9, 0}, {12, 0, 0});
    m.drawing("A.DWG", a);
    m.drawing("B.DWG", b);
    const RunResult r = m.run("Enter T T Ctrl-V Shot(popup) 3 Shot(side) Esc Shot(files) X", {});
    expect_clean_end(r);
    EXPECT_EQ(beeps(r), 0);
    const auto popup = m.shot("popup"), side = m.shot("side");
    EXPECT_EQ(pixel(popup, 300, 120), 14);  // the pop-up, over the drawing area
    const Box left = inside(screen_viewport(3, 0)), right = inside(screen_viewport(3, 1));
    // A rises to the right from the lower left corner, B falls to the lower right one: in
    // each half only one of the two lower corners is drawn over.
    auto lit_corner = [&](Box v, bool right_corner) {
        const int x0 = right_corner ? v.r - 10 : v.l;
        int n = 0;
        for (int y = v.b - 10; y <= v.b; ++y)
            for (int x = x0; x <= x0 + 10; ++x) n += pixel(side, x, y) != 0;
        return n;
    };
    EXPECT_GT(lit_corner(left, false), 0);
    EXPECT_EQ(lit_corner(left, true), 0);
    EXPECT_EQ(lit_corner(right, false), 0);
    EXPECT_GT(lit_corner(right, true), 0);
}

}  // namespace
}  // namespace virda::test

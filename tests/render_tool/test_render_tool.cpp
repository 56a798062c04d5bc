// virda-render run as a child process: --info on written drawings, the pixels of a rendered
// line, the refusals and their exit codes, the corpus, and damaged copies of a drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"
#include "support/slide_writer.h"

namespace virda::test {
namespace {

const std::string TOOL = std::string(VIRDA_BINARY_DIR) + "/virda-render";

RunResult run_tool(std::vector<std::string> args, int timeout_ms = 20000) {
    RunOptions o;
    o.args = std::move(args);
    o.timeout_ms = timeout_ms;
    // In a sanitizer build a fault must not pass for a refused drawing (status 1).
    o.env["ASAN_OPTIONS"] = "exitcode=86";
    o.env["UBSAN_OPTIONS"] = "exitcode=86:print_stacktrace=1";
    RunResult r = run_program(TOOL, o);
    if (r.status == 1 && r.err.find("virda-render: ") == std::string::npos) r.status = 86;
    return r;
}

// A drawing with something of each kind the walk meets: lines, a point, an erased line, an
// insert of a block, a circle, a text, a polyline, and a jump to the extras and back.
DwgWriter mixed_drawing() {
    DwgWriter w("AC1009");
    w.header.ext_max = {20, 10, 0};
    const uint16_t walls = w.add_layer("WALLS", 1);
    w.add_linetype("DASHED", {0.5, -0.25});
    const uint16_t door = w.begin_block("DOOR", {0, 0, 0});
    w.arc({0, 0, 0}, 1.0, 0.0, 1.5707963);
    w.line({0, 0, 0}, {1, 0, 0});
    w.end_block();
    w.line({0, 0, 0}, {20, 0, 0}, {.layer = walls});
    w.line({20, 0, 0}, {20, 10, 0}, {.layer = walls}).erased = true;
    w.point({5, 5, 0});
    w.circle({10, 5, 0}, 2);
    w.text({1, 8, 0}, 0.5, "PLAN");
    w.insert(door, {5, 0, 0}, {.rotation = 1.5707963});
    w.polyline_with({{0, 10}, {20, 10, 0.5}});
    w.jump_to("there", true);
    w.line({1, 1, 0}, {2, 2, 0});  // jumped over
    w.line({0, 0, 0}, {0, 10, 0}).label = "back";
    w.begin_extras();
    w.line({3, 3, 0}, {4, 4, 0}).label = "there";
    w.jump_to("back");
    w.end_extras();
    return w;
}

std::string write_drawing(const ScratchDir& dir, const std::string& name, DwgWriter& w) {
    const std::string path = dir / name;
    EXPECT_EQ(write_host_file(path, w.build()), 1);
    return path;
}

TEST(RenderToolInfo, CountsEveryRecordOfTheEntitySectionWithJumpsFollowed) {
    ScratchDir dir("render-tool");
    DwgWriter w = mixed_drawing();
    const std::string path = write_drawing(dir, "MIXED.DWG", w);
    const RunResult r = run_tool({"--info", path});
    ASSERT_EQ(r.status, 0) << r.err;
    // Lines: the wall, the last one and the one in the extras; the one jumped over is not
    // met. The erased line is counted apart; both jumps are counted.
    EXPECT_NE(r.out.find("\"entities\": {\"1\": 3, \"2\": 1, \"3\": 1, \"7\": 1, \"14\": 1, "
                         "\"17\": 1, \"18\": 2, \"19\": 1, \"20\": 2}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"erased\": {\"1\": 1}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"walk_end\": \"section_end\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"version\": \"AC1009\""), std::string::npos);
    EXPECT_NE(r.out.find("\"is_r10\": true"), std::string::npos);
    EXPECT_NE(r.out.find("\"layers\": {\"count\": 2, \"names\": [\"0\", \"WALLS\"]}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"linetypes\": {\"count\": 2, \"names\": [\"CONTINUOUS\", \"DASHED\"]}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"blocks\": {\"count\": 1, \"names\": [\"DOOR\"]}"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"extents\": {\"min\": [0, 0, 0], \"max\": [20, 10, 0]}"),
              std::string::npos);
    EXPECT_NE(r.out.find("\"text\": \"1990-01-01 09:00:00\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"edit_time\": {\"days\": 0, \"milliseconds\": 12600000}"),
              std::string::npos);
}

TEST(RenderToolInfo, AWalkThatCannotGoOnSaysHowItEnded) {
    struct Case {
        const char* what;
        void (*make)(DwgWriter&);
        const char* counts;
        const char* end;
    };
    const Case cases[] = {
        {"a record shorter than its header",
         [](DwgWriter& w) {
             w.line({0, 0, 0}, {1, 1, 0});
             w.line({0, 0, 0}, {2, 2, 0}).length = 4;
         },
         "\"entities\": {\"1\": 1}", "bad_record"},
        {"a jump out of the file",
         [](DwgWriter& w) {
             w.point({1, 1, 0});
             w.jump_to_offset(0xFFFFF0);
         },
         "\"entities\": {\"2\": 1}", "bad_record"},
        {"a jump back to itself", [](DwgWriter& w) { w.jump_to("self").label = "self"; },
         "\"entities\": {\"18\": ", "too_long"},
        {"an end of block in the drawing",
         [](DwgWriter& w) {
             w.raw(13, {});
             w.line({0, 0, 0}, {1, 1, 0});
         },
         "\"entities\": {\"13\": 1}", "block_end"},
    };
    ScratchDir dir("render-tool");
    for (const Case& c : cases) {
        DwgWriter w("AC1009");
        c.make(w);
        const std::string path = write_drawing(dir, "CASE.DWG", w);
        const RunResult r = run_tool({"--info", path});
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_NE(r.out.find(c.counts), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("\"walk_end\": \"") + c.end + "\""), std::string::npos)
            << c.what << "\n"
            << r.out;
    }
}

// Palette index at a screen pixel of a picture the tool wrote.
struct Picture {
    host::IndexedImage image;
    int at(int x, int y) const { return image.pixels[size_t(y) * image.width + x]; }
};

bool render(const std::string& drawing, const std::string& png, Picture* out,
            std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {drawing, "-o", png};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = run_tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 && host::read_png(png, &out->image) == 1;
}

TEST(RenderToolPicture, OneLineLandsOnTheRowTheViewerDrawsItOn) {
    // Extents 10 x 10 in the 640x480 mode: the drawing area is (0, 0, 637, 459) in a port at
    // screen (1, 19), below the 18-pixel menu bar and inside the 1-pixel frame. The scale is
    // (459 - 2) / 10 = 45.7, so y = 5 falls on port row 459 - 228.5, truncated to 230; x runs
    // from port column 1 to 1 + 457 less a hair (the pixel aspect of this mode is just
    // under 1), truncated to 457.
    ScratchDir dir("render-tool");
    DwgWriter w("AC1009");
    w.header.ext_min = {0, 0, 0};
    w.header.ext_max = {10, 10, 0};
    w.line({0, 5, 0}, {10, 5, 0});
    const std::string path = write_drawing(dir, "ONELINE.DWG", w);
    Picture p;
    ASSERT_TRUE(render(path, dir / "one.png", &p));
    ASSERT_EQ(p.image.width, 640);
    ASSERT_EQ(p.image.height, 480);
    // Frame of the drawing area: colour 7 at screen row 18 and column 0; the menu bar above
    // it is left blank.
    EXPECT_EQ(p.at(320, 18), 7);
    EXPECT_EQ(p.at(0, 240), 7);
    EXPECT_EQ(p.at(639, 240), 7);
    EXPECT_EQ(p.at(320, 479), 7);
    EXPECT_EQ(p.at(320, 5), 0);
    // The line: white (colour 7 of layer 0), one row, from two pixels inside the frame.
    int row = -1, lit = 0, first = -1, last = -1;
    for (int y = 19; y < 479; ++y)
        for (int x = 1; x < 639; ++x)
            if (p.at(x, y) != 0) {
                EXPECT_EQ(p.at(x, y), 15) << x << "," << y;
                if (row < 0) row = y;
                EXPECT_EQ(y, row) << "more than one row lit";
                if (first < 0) first = x;
                last = x;
                ++lit;
            }
    EXPECT_EQ(row, 19 + 230);
    EXPECT_EQ(first, 1 + 1);
    EXPECT_EQ(last, 1 + 457);
    EXPECT_EQ(lit, last - first + 1);
}

TEST(RenderToolPicture, DarkOnLightAndAnotherModeChangeTheScreen) {
    ScratchDir dir("render-tool");
    DwgWriter w("AC1009");
    w.header.ext_max = {10, 10, 0};
    w.line({0, 5, 0}, {10, 5, 0});
    const std::string path = write_drawing(dir, "ONELINE.DWG", w);
    Picture p;
    ASSERT_TRUE(render(path, dir / "dark.png", &p, {"--dark-on-light", "--size", "1024x768"}));
    ASSERT_EQ(p.image.width, 1024);
    ASSERT_EQ(p.image.height, 768);
    EXPECT_EQ(p.at(512, 18), 15);  // the frame
    EXPECT_EQ(p.at(512, 100), 7);  // the light background
    bool dark_line = false;
    for (int y = 19; y < 767; ++y) dark_line = dark_line || p.at(512, y) == 0;
    EXPECT_TRUE(dark_line);
}

// The one row a horizontal line lit inside the screen's border, or -1 (none, or several).
int lit_row(const Picture& p) {
    int row = -1;
    for (int y = 1; y < p.image.height - 1; ++y)
        for (int x = 2; x < p.image.width - 2; ++x)
            if (p.at(x, y) == 15) {
                if (row >= 0 && row != y) return -1;
                row = y;
            }
    return row;
}

TEST(RenderToolPicture, SavedViewAndAdiMoveTheLineWhereTheyShould) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int row_min, row_max;
        int frame_pixel;  // at screen (320, 18)
    };
    // Extents 0..100; the line at y = 25 is the saved view's centre line (height 10).
    const Case cases[] = {
        {"fitted to the extents", {}, 19 + 459 - 115, 19 + 459 - 113, 7},
        // The zoom window is the saved view's rectangle grown by a pixel, its corners
        // truncated: (82, 320)-(148, 368) at the full view's scale of 4.57, zoomed 459 / 48
        // times from its top edge, which puts the centre line on port row 236.
        {"zoomed to the saved view", {"--saved-view"}, 19 + 236, 19 + 236, 7},
        // The driver's whole graphics area (below its text row) is the viewport, y upwards
        // from the bottom row; no frame.
        {"as virdaadi", {"--adi"}, 479 - 121, 479 - 115, 0},
    };
    ScratchDir dir("render-tool");
    DwgWriter w("AC1009");
    w.header.ext_min = {0, 0, 0};
    w.header.ext_max = {100, 100, 0};
    w.header.view_centre_x = 25;
    w.header.view_centre_y = 25;
    w.header.view_height = 10;
    w.header.view_aspect = 638.0 / 460.0;
    w.line({0, 25, 0}, {100, 25, 0});
    const std::string path = write_drawing(dir, "SAVED.DWG", w);
    for (const Case& c : cases) {
        Picture p;
        ASSERT_TRUE(render(path, dir / "saved.png", &p, c.args)) << c.what;
        const int row = lit_row(p);
        EXPECT_GE(row, c.row_min) << c.what;
        EXPECT_LE(row, c.row_max) << c.what;
        EXPECT_EQ(p.at(320, 18), c.frame_pixel) << c.what;
    }
}

TEST(RenderToolErrors, RefusalsAndBadOptionsEndWithTheirStatus) {
    ScratchDir dir("render-tool");
    DwgWriter ok("AC1009");
    const std::string good = write_drawing(dir, "GOOD.DWG", ok);
    DwgWriter old("AC1001");
    const std::string too_old = write_drawing(dir, "OLD.DWG", old);
    DwgWriter later("AC1014");
    const std::string too_new = write_drawing(dir, "LATER.DWG", later);
    DwgWriter locked("AC1009");
    const std::string in_use = write_drawing(dir, "INUSE.DWG", locked);
    ASSERT_EQ(write_host_file(dir / "INUSE.DWK", {}), 1);
    const std::string png = dir / "out.png";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{good}, 2, "no output named"},
        {{"--frobnicate", good, "-o", png}, 2, "unknown option"},
        {{"--size", "1000x3", good, "-o", png}, 2, "no screen mode of that size"},
        {{"--size", "wide", good, "-o", png}, 2, "bad size"},
        {{"--view", "0,0,0", good, "-o", png}, 2, "bad view direction"},
        {{"--view", "1,2", good, "-o", png}, 2, "bad view direction"},
        {{good, good, "-o", png}, 2, "a batch names its outputs itself"},
        {{"--format", "gif", good}, 2, "unknown format"},
        {{"--jobs", "0", good}, 2, "bad job count"},
        {{"--adi", good, "--svg", dir / "out.svg"}, 2, "--adi writes PNG only"},
        {{"--sheet", png}, 2, "no directory named"},
        {{dir / "MISSING.SLD", "-o", png}, 1, "no such file"},
        {{dir / "MISSING.DWG", "-o", png}, 1, "no such file"},
        {{too_old, "-o", png}, 1, "Not a drawing or unsupported version"},
        {{too_new, "-o", png}, 1, "Not a drawing or unsupported version"},
        {{"--info", too_new}, 1, "Not a drawing or unsupported version"},
        {{in_use, "-o", png}, 1, "The drawing you wish to view is in use."},
        {{"--info", in_use}, 1, "in use"},
    };
    for (const Case& c : cases) {
        const RunResult r = run_tool(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, c.status) << shown << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage: virda-render"), std::string::npos) << shown;
        }
    }
}

// Something other than background inside the drawing area.
bool drawn_on(const Picture& p) {
    for (int y = 19; y < p.image.height - 1; ++y)
        for (int x = 1; x < p.image.width - 1; ++x)
            if (p.at(x, y) != 0) return true;
    return false;
}

// True when the walk met an entity of a type that is drawn without any setting switched on
// and without entering a block: lines, points, circles, texts, arcs, traces, solids, 3D
// lines and 3D faces.
bool has_visible_kind(const std::string& info) {
    const size_t at = info.find("\"entities\": {");
    if (at == std::string::npos) return false;
    const size_t end = info.find('}', at);
    const std::string counts = info.substr(at, end - at);
    for (const char* k : {"\"1\":", "\"2\":", "\"3\":", "\"7\":", "\"8\":", "\"9\":", "\"10\":",
                          "\"11\":", "\"21\":", "\"22\":"})
        if (counts.find(k) != std::string::npos) return true;
    return false;
}

TEST(RenderToolCorpus, EveryDrawingRendersAndThoseWithLinesAreNotBlank) {
    const std::filesystem::path corpus = std::filesystem::path(VIRDA_CORPUS_DIR) / "dwg";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    ScratchDir dir("render-tool");
    int rendered = 0;
    std::vector<std::string> blank;
    for (const auto& e : std::filesystem::recursive_directory_iterator(corpus)) {
        std::string ext = e.path().extension().string();
        for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!e.is_regular_file() || ext != ".DWG") continue;
        const std::string file = e.path().string();
        const RunResult info = run_tool({"--info", file});
        ASSERT_FALSE(info.timed_out) << file;
        ASSERT_TRUE(info.status == 0 || info.status == 1) << file << " " << info.err;
        const RunResult r = run_tool({file, "-o", dir / "c.png"});
        ASSERT_FALSE(r.timed_out) << file;
        ASSERT_TRUE(r.status == 0 || r.status == 1) << file << " " << r.err;
        if (r.status != 0) continue;
        ++rendered;
        Picture p;
        ASSERT_EQ(host::read_png(dir / "c.png", &p.image), 1) << file;
        if (has_visible_kind(info.out) && !drawn_on(p)) blank.push_back(file);
    }
    EXPECT_GT(rendered, 0);
    std::string list;
    for (const std::string& b : blank) list += "\n  " + b;
    EXPECT_TRUE(blank.empty()) << "blank although they hold entities that draw:" << list;
}

TEST(RenderToolSlides, SlidesDrawAndDescribeTheirHeaderAndRecords) {
    ScratchDir dir("render-tool");
    SlideWriter w(SlideWriter::Form::new_form, true);
    w.colour(1).vector(0, 0, 639, 479).offset_vector(1, 1, 10, 10).common_endpoint(5, 5);
    w.polygon({{10, 10}, {100, 10}, {100, 100}, {50, 150}, {10, 100}}).end();
    const std::string path = dir / "PLAN.SLD";
    ASSERT_EQ(write_host_file(path, w.build()), 1);
    const RunResult info = run_tool({"--info", path});
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* want :
         {"\"form\": \"new\"", "\"level\": 2", "\"byte_order\": \"swapped\"", "\"high_x\": 639",
          "\"high_y\": 479", "\"aspect\": 1.3333333", "\"vector\": 1", "\"offset_vector\": 1",
          "\"common_endpoint\": 1", "\"colour\": 1", "\"fill_vertex\": 5", "\"polygon\": 1",
          "\"reading_end\": \"end_record\""})
        EXPECT_NE(info.out.find(want), std::string::npos) << want << "\n" << info.out;

    Picture plain, filled;
    ASSERT_TRUE(render(path, dir / "a.png", &plain));
    ASSERT_TRUE(render(path, dir / "b.png", &filled, {"--fills"}));
    EXPECT_TRUE(drawn_on(plain));
    EXPECT_NE(plain.image.pixels, filled.image.pixels);

    // A file that is no slide draws nothing and says so.
    ASSERT_EQ(write_host_file(dir / "NOT.SLD", std::vector<uint8_t>(40, 'x')), 1);
    const RunResult not_one = run_tool({"--info", dir / "NOT.SLD"});
    EXPECT_EQ(not_one.status, 0);
    EXPECT_NE(not_one.out.find("\"reading_end\": \"not_a_slide\""), std::string::npos);
}

TEST(RenderToolCorpus, EverySlideRendersNotBlank) {
    const std::filesystem::path corpus = std::filesystem::path(VIRDA_CORPUS_DIR) / "sld";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    ScratchDir dir("render-tool");
    int rendered = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(corpus)) {
        std::string ext = e.path().extension().string();
        for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!e.is_regular_file() || ext != ".SLD") continue;
        const std::string file = e.path().string();
        const RunResult info = run_tool({"--info", file});
        EXPECT_NE(info.out.find("\"reading_end\": \"end_record\""), std::string::npos) << file;
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, {"--fills"}, {"--adi"}, {"--view", "1,1,1"}}) {
            Picture p;
            ASSERT_TRUE(render(file, dir / "s.png", &p, extra)) << file;
            EXPECT_TRUE(drawn_on(p)) << file;
        }
        ++rendered;
    }
    EXPECT_GT(rendered, 0);
}

TEST(RenderToolDamage, TruncatedAndFlippedCopiesNeverCrashOrHang) {
    ScratchDir dir("render-tool");
    DwgWriter w = mixed_drawing();
    const std::vector<uint8_t> bytes = w.build();
    const std::string path = dir / "DAMAGED.DWG";
    auto check = [&](const std::vector<uint8_t>& copy, const std::string& what) {
        ASSERT_EQ(write_host_file(path, copy), 1);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{path, "-o", dir / "d.png", "--svg", dir / "d.svg", "--dxf",
                                       dir / "d.dxf"},
              std::vector<std::string>{"--info", path}}) {
            const RunResult r = run_tool(args, 10000);
            ASSERT_FALSE(r.timed_out) << what;
            ASSERT_TRUE(r.status == 0 || r.status == 1) << what << " " << args[0] << ": " << r.err;
        }
    };
    for (size_t n = 0; n < bytes.size(); n += 64)
        check(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)),
              "cut at " + std::to_string(n));
    // Every byte of the header record and the header variables, then a stride through the
    // sections.
    for (size_t at = 0; at < bytes.size(); at += at < 0x80 ? 1 : 13) {
        std::vector<uint8_t> copy = bytes;
        copy[at] ^= 0xFF;
        check(copy, "byte " + std::to_string(at) + " flipped");
    }
}

}  // namespace
}  // namespace virda::test

// virda-render on many files: a batch over a directory tree with a damaged drawing among
// good ones, outputs beside the inputs or under --out-dir, and the contact sheet.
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

namespace fs = std::filesystem;

const std::string TOOL = std::string(VIRDA_BINARY_DIR) + "/virda-render";

RunResult run_tool(std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    o.timeout_ms = 60000;
    return run_program(TOOL, o);
}

void write_drawing(const std::string& path, double length) {
    DwgWriter w("AC1009");
    w.header.ext_max = {10, 10, 0};
    w.line({0, 0, 0}, {length, 10, 0});
    w.circle({5, 5, 0}, 2);
    ASSERT_EQ(write_host_file(path, w.build()), 1);
}

// An archive: two good drawings around a damaged one, a slide, and a drawing one directory
// down. The damaged file has a drawing's name and a few bytes of something else.
struct Archive {
    ScratchDir root{"render-batch"};
    std::string dir = root.make_dir("archive");
    Archive() {
        write_drawing(dir + "/A.DWG", 10);
        EXPECT_EQ(write_host_file(dir + "/B.DWG", std::vector<uint8_t>(300, 0x5A)), 1);
        write_drawing(dir + "/C.DWG", 5);
        SlideWriter s;
        s.colour(2).vector(0, 0, 639, 479).end();
        EXPECT_EQ(write_host_file(dir + "/D.SLD", s.build()), 1);
        root.make_dir("archive/deeper");
        write_drawing(dir + "/deeper/E.DWG", 2);
    }
};

TEST(RenderToolBatch, ADamagedFileIsReportedAndTheRestConverted) {
    Archive a;
    const std::string out = a.root / "out";
    const RunResult r =
        run_tool({"--format", "png,svg", "--recursive", "--out-dir", out, "--jobs", "2", a.dir});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("converted 4 of 5 files in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("refused 1:\n  " + a.dir + "/B.DWG: Not a drawing or unsupported version"),
              std::string::npos)
        << r.out;
    for (const char* made :
         {"A.png", "A.svg", "C.png", "C.svg", "D.png", "D.svg", "deeper/E.png", "deeper/E.svg"}) {
        host::IndexedImage im;
        const std::string path = out + "/" + made;
        EXPECT_TRUE(fs::is_regular_file(path)) << made;
        if (fs::path(path).extension() == ".png") {
            EXPECT_EQ(host::read_png(path, &im), 1) << made;
        }
    }
    EXPECT_FALSE(fs::exists(out + "/B.png"));
    // No progress line when standard error is not a terminal.
    EXPECT_EQ(r.err.find("converting"), std::string::npos) << r.err;
}

TEST(RenderToolBatch, NamedFilesGetTheirOutputsBesideThem) {
    Archive a;
    // Without --recursive the directory below is not entered; a file named twice with
    // another extension keeps its own name.
    write_drawing(a.dir + "/D.DWG", 3);
    const RunResult r =
        run_tool({"--format", "dxf,png", a.dir + "/A.DWG", a.dir + "/D.SLD", a.dir + "/D.DWG"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("converted 3 of 3 files"), std::string::npos) << r.out;
    for (const char* made : {"A.png", "A.dxf", "D.png", "D.DWG.png", "D.DWG.dxf"})
        EXPECT_TRUE(fs::is_regular_file(a.dir + "/" + made)) << made;
    EXPECT_FALSE(fs::exists(a.dir + "/D.dxf"));  // a slide has no DXF

    const RunResult flat = run_tool({"--out-dir", a.root / "flat", a.dir});
    EXPECT_NE(flat.out.find("converted 4 of 5 files"), std::string::npos) << flat.out;
    EXPECT_FALSE(fs::exists(a.root / "flat/deeper"));
}

TEST(RenderToolSheet, EveryDrawingAndSlideHasItsPictureAndName) {
    Archive a;
    const std::string sheet = a.root / "sheet.png";
    const RunResult r = run_tool({"--sheet", sheet, a.dir});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("sheet of 4 files (1 not shown)"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("B.DWG: Not a drawing"), std::string::npos) << r.err;
    host::IndexedImage im;
    ASSERT_EQ(host::read_png(sheet, &im), 1);
    // Four cells of 160 x 120 pictures with a name row below, 8 pixels apart.
    ASSERT_EQ(im.width, 4 * 168 + 8);
    ASSERT_EQ(im.height, 120 + 18 + 16);
    auto colours_in = [&](int x0, int y0, int w, int h) {
        std::vector<int> seen(16, 0);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) ++seen[im.pixels[size_t(y) * im.width + x]];
        return seen;
    };
    for (int cell = 0; cell < 4; ++cell) {
        const int x0 = 8 + cell * 168;
        const std::vector<int> picture = colours_in(x0, 8, 160, 120);
        const std::vector<int> name = colours_in(x0, 8 + 120 + 2, 160, 16);
        EXPECT_GT(name[15], 20) << "cell " << cell;
        if (cell == 1) {
            EXPECT_GT(picture[4], 0) << "the damaged drawing says it is not shown";
        } else {
            // The drawings' white lines and the slide's yellow one survive the reduction.
            EXPECT_GT(picture[cell == 3 ? 14 : 15], 40) << "cell " << cell;
        }
    }
}

}  // namespace
}  // namespace virda::test

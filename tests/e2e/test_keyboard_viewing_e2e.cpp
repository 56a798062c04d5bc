// Viewing with the keyboard alone in both programs: a zoom window, Home back to the full
// view, and F8 and F7 through the drawings of the directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

// The middle of the screen, clear of the menu bar and the viewport's frame in either
// program's layout.
std::vector<uint8_t> middle(const std::string& png) {
    host::IndexedImage im;
    EXPECT_EQ(host::read_png(png, &im), 1) << png;
    std::vector<uint8_t> out;
    for (int y = 40; y < im.height - 10; ++y)
        for (int x = 10; x < im.width - 10; ++x) out.push_back(im.pixels[size_t(y) * im.width + x]);
    return out;
}

TEST(KeyboardViewingE2E, ZoomHomeAndTheNeighbouringDrawings) {
    HeadlessMachine m("virda-keys");
    const std::string plan =
        read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/samples/SAMPLE.DWG");
    ASSERT_EQ(write_host_file(m.c + "/A.DWG", std::vector<uint8_t>(plan.begin(), plan.end())), 1);
    DwgWriter w("AC1009");
    w.line({0, 0, 0}, {12, 9, 0});
    ASSERT_EQ(write_host_file(m.c + "/B.DWG", w.build()), 1);
    for (const char* program : {VIRDA_PROGRAM, VIRDA_ADI_PROGRAM}) {
        SCOPED_TRACE(program);
        RunOptions o = m.options(
            "Shot(full) Enter Right Right Down Down Enter Shot(zoomed) Home Shot(home) F8 "
            "Shot(next) F7 Shot(back) Esc");
        o.args = {"A.DWG"};
        o.env["VIRDA_TRACE"] = "1";
        const RunResult r = run_program(program, o);
        expect_clean_end(r);
        EXPECT_EQ(beeps(r), 0) << r.err;
        const auto full = middle(m.shots + "/full.png");
        EXPECT_NE(middle(m.shots + "/zoomed.png"), full);
        EXPECT_EQ(middle(m.shots + "/home.png"), full);
        EXPECT_NE(middle(m.shots + "/next.png"), full);
        EXPECT_EQ(middle(m.shots + "/back.png"), full);
    }
}

}  // namespace
}  // namespace virda::test

// Text fonts in the viewer of both programs: a drawing's SHX font found only through the
// ACAD directory, and a font found nowhere, reported once for the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/default_config.h"
#include "support/dwg_writer.h"
#include "support/run_checks.h"
#include "support/run_program.h"
#include "support/shx_writer.h"

namespace virda::test {
namespace {

const char* const PROGRAMS[] = {VIRDA_PROGRAM, VIRDA_ADI_PROGRAM};
const std::string MISSING = "message: Can't open: / TXT.SHX";

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Lit pixels inside the viewport's frame at 640x480.
size_t lit(const std::string& png) {
    host::IndexedImage im;
    EXPECT_EQ(host::read_png(png, &im), 1) << png;
    size_t n = 0;
    for (int y = 20; y < 478 && y < im.height; ++y)
        for (int x = 2; x < 638 && x < im.width; ++x) n += im.pixels[size_t(y) * im.width + x] != 0;
    return n;
}

TEST(ShxE2E, AFontFoundThroughAcadDrawsAndAMissingOneIsReportedOnce) {
    HeadlessMachine m("virda-shx");
    DwgWriter w("AC1009");
    w.header.ext_max = {40, 30, 0};
    w.text({2, 10, 0}, 8, "AAAA");  // the standard style: font file TXT
    m.root.make_dir("c/DWG");
    m.root.make_dir("c/FONTS");
    ASSERT_EQ(write_host_file(m.c + "/DWG/T.DWG", w.build()), 1);
    ShxWriter font = ShxWriter::text_font("TXT", 6, 2);
    font.add(65, "A", {0x64, 0x4C, 0x40, 0x02, 0x3C, 0x01, 0x48, 0x02, 0x30, 0x01, 0x20, 0});
    ASSERT_EQ(write_host_file(m.c + "/FONTS/TXT.SHX", font.build()), 1);
    ConfigBytes shapes;
    shapes.shape_text_enabled = 1;
    ASSERT_EQ(write_host_file(m.home + "/VIRDADEV.CFG", default_config_bytes(shapes)), 1);

    for (const char* program : PROGRAMS) {
        SCOPED_TRACE(program);
        size_t pictures[2] = {};
        for (const bool with_acad : {true, false}) {
            // x answers the message when there is one; Home draws the drawing again.
            RunOptions o = m.options("x Shot(text) Home Shot(again) Esc");
            o.args = {"C:\\DWG\\T.DWG"};
            o.env["VIRDA_TRACE"] = "1";
            if (with_acad)
                o.env["ACAD"] = "C:\\FONTS";
            else
                o.unset.push_back("ACAD");
            const RunResult r = run_program(program, o);
            expect_clean_end(r);
            EXPECT_EQ(count_of(r.err, MISSING), with_acad ? 0u : 1u) << r.err;
            pictures[with_acad ? 0 : 1] = lit(m.shots + "/text.png");
        }
        // The frame and crosshair are lit either way; the letters only with their font.
        EXPECT_GT(pictures[0], pictures[1] + 200);
    }
}

}  // namespace
}  // namespace virda::test

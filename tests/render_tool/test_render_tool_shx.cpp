// A drawing's texts rendered by virda-render with SHX fonts beside it: a font in the later
// "unifont" form gives the same picture as the same shapes in the "shapes 1.0" form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"
#include "support/shx_writer.h"

namespace virda::test {
namespace {

const std::string TOOL = std::string(VIRDA_BINARY_DIR) + "/virda-render";

// The picture of the drawing DRAWING.DWG in dir, drawn with its SHX files.
host::IndexedImage render_with_shx(const std::string& dir) {
    RunOptions o;
    o.args = {dir + "/DRAWING.DWG", "-o", dir + "/OUT.png", "--shx"};
    o.timeout_ms = 20000;
    o.env["ASAN_OPTIONS"] = "exitcode=86";
    o.env["UBSAN_OPTIONS"] = "exitcode=86:print_stacktrace=1";
    const RunResult r = run_program(TOOL, o);
    EXPECT_EQ(r.status, 0) << r.err;
    host::IndexedImage image;
    EXPECT_EQ(host::read_png(dir + "/OUT.png", &image), 1);
    return image;
}

// Letters of each kind of shape code, with shapes numbered past 255 standing before them.
ShxWriter font() {
    ShxWriter f = ShxWriter::text_font("TXT", 6, 2);
    for (int i = 0; i < 30; ++i) f.add(static_cast<uint16_t>(0x4E00 + 11 * i), "", {0x24, 0});
    f.add(57856, "HIGH", {0x10, 0x14, 0});
    f.add(65, "A", {0x64, 0x4C, 0x40, 0x02, 0x3C, 0x01, 0x48, 0x02, 0x30, 0x01, 0x20, 0});
    f.add(66, "B", {0x64, 0x30, 0x0C, 3, 0x12, 0x0D, 3, sb(-3), sb(-64), 0, 0, 0x02, 0x60, 0});
    f.add(67, "C", {0x02, 0x30, 0x01, 0x0A, 3, 0x4C, 0x02, 0x30, 0});
    f.add(68, "D", {0x03, 2, 0x09, 4, 8, 4, sb(-8), sb(-8), 0, 0, 0, 0x04, 2, 0x02, 0x50, 0});
    f.add(69, "E", {0x05, 0x07, 65, 0x06, 0x02, 0x70, 0});
    f.add(127, "DEG", {0x02, 0x14, 0x01, 0x0B, 0, 128, 0, 2, 0x01, 0x02, 0x30, 0});
    return f;
}

TEST(RenderToolShx, UnifontFontDrawsTheSamePictureAsItsShapesTwin) {
    ScratchDir root("render-tool-shx");
    DwgWriter w("AC1009");
    w.header.ext_max = {40, 30, 0};
    w.text({1, 2, 0}, 3, "ABCDE%%d");
    w.text({2, 10, 0}, 5, "EDCBA", {.rotation = 0.3, .width_factor = 1.4});
    w.text({30, 28, 0}, 2, "BAD%%127", {.generation = 6});
    const std::vector<uint8_t> drawing = w.build();
    const ShxWriter f = font();
    const struct {
        const char* dir;
        std::vector<uint8_t> font;  // empty: no font file beside the drawing
    } cases[] = {{"shapes", f.build()}, {"unifont", f.build_unifont()}, {"none", {}}};
    std::vector<host::IndexedImage> pictures;
    for (const auto& c : cases) {
        const std::string dir = root.make_dir(c.dir);
        ASSERT_EQ(write_host_file(dir + "/DRAWING.DWG", drawing), 1);
        if (!c.font.empty()) {
            ASSERT_EQ(write_host_file(dir + "/TXT.SHX", c.font), 1);
        }
        pictures.push_back(render_with_shx(dir));
        ASSERT_FALSE(pictures.back().pixels.empty()) << c.dir;
    }
    EXPECT_EQ(pictures[1].width, pictures[0].width);
    EXPECT_EQ(pictures[1].height, pictures[0].height);
    EXPECT_TRUE(pictures[1].pixels == pictures[0].pixels) << "the unifont picture differs";
    EXPECT_FALSE(pictures[0].pixels == pictures[2].pixels) << "the texts drew nothing";
}

}  // namespace
}  // namespace virda::test

// virda-render --parts: a drawing drawn in parts, each by a process of its own, is the
// picture of the whole walk pixel for pixel, and where the parts cannot give that picture the
// drawing is drawn whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"
#include "support/shx_writer.h"

namespace virda::test {
namespace {

const std::string TOOL = std::string(VIRDA_BINARY_DIR) + "/virda-render";

struct Drawn {
    int status = -1;
    std::string err;
    host::IndexedImage image;
};

// One run with VIRDA_TRACE=1, whose stderr says whether the parts drew the picture.
Drawn draw(const std::string& drawing, const std::string& png, std::vector<std::string> args,
           int timeout_ms = 60000) {
    RunOptions o;
    o.args = std::move(args);
    o.args.insert(o.args.end(), {drawing, "-o", png});
    o.timeout_ms = timeout_ms;
    o.env["VIRDA_TRACE"] = "1";
    o.env["ASAN_OPTIONS"] = "exitcode=86";
    o.env["UBSAN_OPTIONS"] = "exitcode=86:print_stacktrace=1";
    const RunResult r = run_program(TOOL, o);
    Drawn d;
    d.status = r.timed_out ? -2 : r.status;
    d.err = r.err;
    if (d.status == 0) {
        EXPECT_EQ(host::read_png(png, &d.image), 1);
    }
    return d;
}

// Entities of every kind the walk meets, thousands of them over one another, so that the
// order they are drawn in decides most pixels: lines of every colour and linetype, circles,
// arcs, texts, wide polylines, inserts with attributes, solids, 3D lines and faces, points,
// and records the walk steps over or keeps state for (erased, on a layer that is off, with
// extended data).
DwgWriter crowded_drawing() {
    DwgWriter w("AC1009");
    w.header.ext_min = {0, 0, 0};
    w.header.ext_max = {100, 60, 0};
    const uint16_t dashed_type = w.add_linetype("DASHED", {2, -1});
    const uint16_t dashed = w.add_layer("DASHED", 3, dashed_type);
    const uint16_t off = w.add_layer("OFF", -4);
    const uint16_t block = w.begin_block("MARK", {0, 0, 0});
    w.line({-2, 0, 0}, {2, 0, 0}, {.colour = 0});  // by block: the insert's colour
    w.circle({0, 0, 0}, 1.5);
    w.attdef({0, 2, 0}, 1, "V", "P", "TAG");
    w.end_block();
    for (int i = 0; i < 3000; ++i) {
        const double a = i % 100, b = (i * 7) % 60;
        const uint8_t colour = uint8_t(i % 16);  // 0: by block, at the top level the pen
        w.line({a, 0, 0}, {100 - a, 60, 0}, {.colour = colour});
        if (i % 5 == 0) w.line({0, b, 0}, {100, 60 - b, 0}, {.layer = dashed});
        if (i % 7 == 0) w.circle({50, 30, 0}, 1 + i % 29, {.colour = uint8_t(i % 15 + 1)});
        if (i % 11 == 0) w.arc({a, b, 0}, 6, 0.3, 4.0, {.colour = uint8_t(i % 9 + 1)});
        if (i % 13 == 0) w.text({a, b, 0}, 3, "P" + std::to_string(i));
        if (i % 17 == 0)
            w.polyline_with({{a, b, 0, 1.0, 2.0}, {a + 9, b, 0.5}, {a + 4, b + 7}}, {},
                            {.colour = uint8_t(i % 6 + 1)});
        if (i % 19 == 0) {
            w.insert(block, {a, b, 0}, {.rotation = i * 0.1, .attributes_follow = true},
                     {.colour = uint8_t(i % 7 + 1)});
            w.attrib({a, b + 2, 0}, 1, "A" + std::to_string(i), "TAG");
            w.end_sequence();
        }
        if (i % 23 == 0) w.solid({a, b, 0}, {a + 5, b, 0}, {a, b + 4, 0}, {a + 5, b + 4, 0});
        if (i % 29 == 0) w.line({0, 0, 0}, {100, 60, 0}).erased = true;
        if (i % 31 == 0) w.line({0, 60, 0}, {100, 0, 0}, {.layer = off});
        if (i % 37 == 0)
            w.line({a, 60, 0}, {100, b, 0},
                   {.colour = 2, .extended_data = std::vector<uint8_t>{7}});
        if (i % 41 == 0) w.point({a, b, 0});
        if (i % 43 == 0) {
            w.line3d({a, b, 0}, {a + 3, b + 3, 5});
            w.face3d({a, b, 0}, {a + 4, b, 1}, {a + 4, b + 4, 2}, {a, b + 4, 3});
        }
    }
    return w;
}

TEST(RenderToolParts, APictureDrawnInPartsIsThePictureOfTheWholeWalk) {
    ScratchDir dir("render-parts");
    DwgWriter w = crowded_drawing();
    const std::string path = dir / "CROWDED.DWG";
    ASSERT_EQ(write_host_file(path, w.build()), 1);
    // The texts' font beside the drawing, for --shx: every part opens it for itself.
    ShxWriter font = ShxWriter::text_font("TXT", 6, 2);
    for (const char* c = "P0123456789"; *c; ++c)
        font.add(uint8_t(*c), "", {0x44, 0x20, 0x4C, 0x02, 0x30, 0});
    ASSERT_EQ(write_host_file(dir / "TXT.SHX", font.build()), 1);
    const std::vector<std::vector<std::string>> settings = {
        {},
        {"--shx"},
        {"--linetypes", "--fills"},
        {"--dark-on-light", "--size", "800x600"},
        {"--view", "1,-1,1", "--low-res-arcs"},
    };
    std::vector<std::vector<uint8_t>> pictures;
    for (const auto& s : settings) {
        std::string name;
        for (const std::string& a : s) name += a + " ";
        SCOPED_TRACE(name);
        std::vector<std::string> args = s;
        args.insert(args.end(), {"--parts", "1"});
        const Drawn one = draw(path, dir / "one.png", args);
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.err.find("parts"), std::string::npos) << one.err;
        pictures.push_back(one.image.pixels);
        for (const char* parts : {"2", "5", "16"}) {
            args = s;
            args.insert(args.end(), {"--parts", parts});
            const Drawn many = draw(path, dir / "many.png", args);
            ASSERT_EQ(many.status, 0) << many.err;
            EXPECT_NE(many.err.find(std::string("drawn in ") + parts + " parts"), std::string::npos)
                << many.err;
            ASSERT_EQ(many.image.pixels.size(), one.image.pixels.size());
            EXPECT_TRUE(many.image.pixels == one.image.pixels) << parts << " parts";
        }
    }
    // The font was found: its texts are not the built-in font's.
    EXPECT_NE(pictures[0], pictures[1]);
}

TEST(RenderToolParts, DamagedCopiesDrawnInPartsAreThePicturesOfTheWholeWalk) {
    // Bytes of the entity section changed at random (types, flags and lengths among them) and
    // the file cut short: odd records, jumps and walks that stop early, wherever they fall
    // among the parts.
    ScratchDir dir("render-parts");
    DwgWriter w = crowded_drawing();
    const std::vector<uint8_t> good = w.build();
    const uint32_t from = w.layout.entities_start, to = w.layout.entities_end;
    std::mt19937 random(19);
    const std::string path = dir / "DAMAGED.DWG";
    int parted = 0;
    for (int copy = 0; copy < 24; ++copy) {
        std::vector<uint8_t> bytes = good;
        if (copy % 6 == 5) {
            bytes.resize(from + random() % (to - from));
        } else {
            for (int n = 1 + random() % 20; n > 0; --n)
                bytes[from + random() % (to - from)] = uint8_t(random());
        }
        ASSERT_EQ(write_host_file(path, bytes), 1);
        const Drawn one = draw(path, dir / "one.png", {"--parts", "1"});
        const Drawn many = draw(path, dir / "many.png", {"--parts", "6"});
        ASSERT_EQ(many.status, one.status) << "copy " << copy << many.err;
        if (many.err.find("drawn in") != std::string::npos) ++parted;
        EXPECT_TRUE(many.image.pixels == one.image.pixels) << "copy " << copy;
    }
    EXPECT_GT(parted, 12);
}

TEST(RenderToolParts, PartsThatDrawAsManyBlockCopiesAsAWholeWalkMayAreDrawnWhole) {
    // Five arrays of 512 x 512 copies: a whole walk ends with the fourth, at its millionth
    // copy, and never draws the fifth, in a corner of its own. Each part draws fewer copies
    // than that, but all together more.
    ScratchDir dir("render-parts");
    DwgWriter w("AC1009");
    w.header.ext_min = {0, 0, 0};
    w.header.ext_max = {100, 100, 0};
    const uint16_t dot = w.begin_block("DOT", {0, 0, 0});
    w.point({0, 0, 0});
    w.end_block();
    for (int k = 0; k < 5; ++k) {
        const double at = k * 20;
        w.insert(dot, {at, at, 0},
                 {.columns = 512, .rows = 512, .column_spacing = 0.03, .row_spacing = 0.03});
        w.line({at, at + 18, 0}, {at + 18, at + 18, 0});
        w.line({at, at + 19, 0}, {at + 18, at + 19, 0});
    }
    const std::string path = dir / "ARRAYS.DWG";
    ASSERT_EQ(write_host_file(path, w.build()), 1);
    const Drawn one = draw(path, dir / "one.png", {"--parts", "1"});
    ASSERT_EQ(one.status, 0) << one.err;
    const Drawn many = draw(path, dir / "many.png", {"--parts", "5"});
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_NE(many.err.find("drawn whole"), std::string::npos) << many.err;
    EXPECT_TRUE(many.image.pixels == one.image.pixels);
}

}  // namespace
}  // namespace virda::test

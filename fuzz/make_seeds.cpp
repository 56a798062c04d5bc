// make_seeds: writes the fuzz seeds made by the test writers into a seeds folder:
//   fuzz_make_seeds <fuzz/seeds>
// Drawings with what the real corpus drawings lack (nested and array inserts, polylines
// with bulges and widths, meshes, jumps, attributes, dimensions, linetypes, styles) and
// small SHX fonts and shape files with every kind of shape code, and slides of both header
// forms and byte orders with every kind of record.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "support/dwg_writer.h"
#include "support/shx_writer.h"
#include "support/slide_writer.h"

using namespace virda::test;

namespace {

constexpr double PI = std::numbers::pi;

// Blocks and layers are used by the index their add or begin call returns, so LEAF must exist
// before BRANCH can insert it, and both before the entities at the end place them.
std::vector<uint8_t> inserts_drawing(const char* version) {
    DwgWriter w(version);
    w.header.ext_min = {-5, -5, 0};
    w.header.ext_max = {40, 30, 0};
    uint16_t dashed = w.add_linetype("DASHED", {0.5, -0.25});
    uint16_t red = w.add_layer("RED", 1, dashed);
    // The index returned here and for FROZEN is dropped, and the inserts below name layers 2 and 3
    // as plain numbers. Adding or reordering layers would silently point them elsewhere. A
    // negative colour marks a layer as off; flag 1 marks it as frozen.
    w.add_layer("OFF", -3);
    w.add_layer("FROZEN", 4, 0, 1);
    uint16_t leaf = w.begin_block("LEAF", {0, 0, 0});
    // Colour 0 is BYBLOCK: the line takes the colour of the insert that draws it.
    w.line({0, 0, 0}, {1, 0, 0}, {.colour = 0});
    w.arc({0, 0, 0}, 1, 0, PI / 2, {.linetype = 255});
    w.circle({0.5, 0.5, 0}, 0.25);
    w.end_block();
    uint16_t branch = w.begin_block("BRANCH", {0, 0, 0});
    w.insert(leaf, {0, 0, 0}, {.x_scale = 2, .rotation = PI / 4});
    // 3 columns by 2 rows give six leaves, the farthest at (3 + 2 * 1.5, 0 + 1 * 2) = (6, 2). With
    // the single insert above, each BRANCH draws LEAF seven times, so the 2 x 2 array of branches
    // below draws it 28 times.
    w.insert(leaf, {3, 0, 0}, {.columns = 3, .rows = 2, .column_spacing = 1.5, .row_spacing = 2});
    w.solid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    w.end_block();
    w.insert(branch, {5, 5, 0}, {.y_scale = -1}, {.layer = red, .colour = 3});
    // Unequal scales above an already turned LEAF add up to a skew, which no single scale and
    // rotation can express.
    w.insert(branch, {20, 5, 0}, {.x_scale = 0.5, .y_scale = 3, .rotation = 1}, {.layer = 2});
    w.insert(branch, {10, 20, 0}, {.columns = 2, .rows = 2, .column_spacing = 8, .row_spacing = 5},
             {.layer = 3});
    w.line({0, 0, 0}, {30, 20, 0}, {.layer = red, .thickness = 2});
    return w.build();
}

std::vector<uint8_t> polylines_drawing(const char* version) {
    DwgWriter w(version);
    w.header.ext_max = {30, 20, 0};
    // A bulge is the tangent of a quarter of the arc's angle, its sign the direction: 0.5 gives
    // about 106 degrees, -1 a clockwise half circle. Flag 1 closes the outline.
    w.polyline_with({{0, 0}, {5, 0, 0.5}, {5, 5, -1}, {0, 5}}, {.flags = 1});
    // The last two numbers of a vertex are its segment's start and end widths: 0.2 widens to 1.0,
    // then 1.0 narrows to 0.1. The last vertex gives none.
    w.polyline_with({{10, 0, 0, 0.2, 1.0}, {15, 2, 0, 1.0, 0.1}, {20, 0}},
                    {.start_width = 0.5, .end_width = 0.5});
    // Bulge 2 is an arc of about 254 degrees, more than a half circle.
    w.polyline_with({{0, 10}, {3, 14, 2}, {6, 10}}, {.flags = 0}, {.colour = 2, .elevation = 1});
    // A 3 x 2 mesh.
    w.polyline({.flags = 16, .m_count = 3, .n_count = 2});
    // The vertex count must equal m_count * n_count, with N running fastest: i = 3 is row 1,
    // column 1, at (13, 13, 3).
    for (int i = 0; i < 6; ++i)
        w.vertex({10.0 + (i / 2) * 3, 10.0 + (i % 2) * 3, static_cast<double>(i)},
                 {.flags = 64, .mesh = true});
    w.end_sequence();
    w.trace({20, 10, 0}, {25, 10, 0}, {20, 12, 0}, {25, 12, 0});
    w.face3d({0, 15, 0}, {4, 15, 1}, {4, 19, 2}, {0, 19, 0}, 5);
    w.line3d({0, 0, 0}, {30, 20, 5});
    w.point({15, 15, 0});
    return w.build();
}

// Followed through its jumps, the drawing yields the line at y = 0, the line at y = 10 and the
// circle. "ahead" is itself a jump, so two are taken in a row. "back" must stay after that second
// jump: a label before it would make the walk circle forever.
std::vector<uint8_t> jumps_drawing(const char* version) {
    DwgWriter w(version);
    w.header.ext_max = {20, 20, 0};
    w.line({0, 0, 0}, {10, 0, 0});
    w.jump_to("ahead");
    w.line({0, 5, 0}, {10, 5, 0});  // jumped over
    w.jump_to("far", true).label = "ahead";
    w.line({0, 6, 0}, {10, 6, 0});  // jumped over
    w.circle({5, 15, 0}, 2).label = "back";
    w.begin_extras();
    w.line({0, 10, 0}, {10, 10, 0}).label = "far";
    w.jump_to("back");
    w.end_extras();
    return w.build();
}

std::vector<uint8_t> texts_drawing(const char* version) {
    DwgWriter w(version);
    w.header.ext_max = {40, 30, 0};
    w.add_style("WIDE", "txt", 0, 2);
    // The fuzz machine puts only TXT.SHX on its C: drive, so this style's font is not found there.
    w.add_style("MISSING", "nosuch", 1.5, 1);
    // Underline and overline are switched on and left on to the end of the text, which closes with
    // the escape for a percent sign.
    w.text({1, 1, 0}, 2, "Plain %%d%%p%%c %%u%%oover%%%", {.rotation = 0.3});
    w.text({1, 5, 0}, 1, "Wide",
           {.width_factor = 0.7, .oblique = 0.2, .style = 1, .generation = 6});
    w.text({1, 9, 0}, 1, "Missing font", {.style = 2, .justification = 1, .alignment = {20, 9, 0}});
    w.shape({30, 5, 0}, 2, 65, 0.5, 2);
    uint16_t tag = w.begin_block("TAG", {0, 0, 0});
    w.attdef({0, 0, 0}, 1, "default", "prompt?", "TAG1", {.rotation = 0.1});
    w.line({0, 0, 0}, {5, 0, 0});
    w.end_block();
    // attributes_follow promises attribute records right after the insert, so the attrib and the
    // end_sequence must come next, with nothing between.
    w.insert(tag, {10, 20, 0}, {.attributes_follow = true});
    w.attrib({10, 20, 0}, 1, "value", "TAG1", {.width_factor = 1.5});
    w.end_sequence();
    uint16_t dim = w.begin_block("*D1", {0, 0, 0});
    w.line({0, 0, 0}, {10, 0, 0});
    w.text({5, 1, 0}, 1, "10.0");
    w.end_block();
    w.dimension(dim, {.insertion = Vec3{0, 25, 0}, .text = "10.0"});
    return w.build();
}

// Written in both forms; the unifont one also numbers shapes past 255, as unicode fonts do.
ShxWriter text_font() {
    ShxWriter f = ShxWriter::text_font("SEED", 6, 2);
    // A stroke byte holds its length in the high half and its direction in the low: 0x14 is one
    // unit up, 0x10 one right, 0x1C one down, 0x18 one left. The pen ends where it began.
    f.add(65, "A", {0x14, 0x10, 0x1C, 0x02, 0x18, 0x01, 0});  // strokes, pen up/down
    // Dividing by 2 and multiplying by 3 leaves a scale of 1.5, so the move (3, -2) is drawn as
    // (4.5, -3). The pair 0, 0 ends the run of moves, and the last 0 ends the shape.
    f.add(66, "B", {0x03, 2, 0x04, 3, 0x8, sb(3), sb(-2), 0x09, 1, 1, sb(-1), 2, 0, 0, 0});
    // The octant count in 0x30 is 0, which means all eight: a full circle of radius 4. 0x05 and
    // 0x06 save and restore the pen position around it.
    f.add(67, "C", {0x05, 0x0A, 4, 0x30, 0x06, 0x0B, 10, 20, 0, 3, 0x61, 0});  // arcs, stack
    f.add(68, "D", {0x0C, 4, 0, 40, 0x0D, 2, 2, 40, 0, 0, 0});                 // bulge arcs
    f.add(69, "E", {0x07, 65, 0x0E, 0x14, 0x10, 0});                           // subshape, vertical
    // The line feed moves down 8, the sum of the 6 above and 2 below the baseline given to the
    // font.
    f.add(10, "LF", {0x02, 0x8, 0, sb(-8), 0});
    return f;
}

std::vector<uint8_t> unicode_font() {
    ShxWriter f = text_font();
    f.add(0x2205, "EMPTY", {0x0A, 2, 0x00, 0x2E, 0});
    f.add(57856, "HIGH", {0x07, 66, 0x14, 0});
    return f.build_unifont();
}

std::vector<uint8_t> shape_file() {
    ShxWriter f = ShxWriter::shape_file();
    f.add(1, "BOX", {0x14, 0x10, 0x1C, 0x18, 0});
    // The second box is half size, from the same corner because BOX returns to its start;
    // multiplying by 2 then restores the scale.
    f.add(2, "STAR", {0x07, 1, 0x03, 2, 0x07, 1, 0x04, 2, 0x0F, 0});
    f.add(3, "LONG", std::vector<uint8_t>(200, 0x11));
    return f.build();
}

// A slide with every kind of record, in one header form and byte order.
std::vector<uint8_t> every_record_slide(SlideWriter::Form form, bool swapped) {
    SlideWriter w(form, swapped);
    w.common_endpoint(3, 3);  // before any vector
    // Both short records are measured from the start of the vector before them, so the order
    // matters: (10, 10) plus (5, -7) is (15, 3), and (-30, 40) from there ends at (-15, 43), left
    // of the screen.
    w.colour(1).vector(10, 10, 600, 400).offset_vector(5, -7, 60, 20).common_endpoint(-30, 40);
    w.colour(3).polygon({{100, 100}, {200, 90}, {260, 160}});
    w.colour(7).polygon({{300, 100},
                         {340, 100},
                         {380, 100},
                         {420, 100},
                         {460, 140},
                         {460, 300},
                         {420, 340},
                         {340, 340},
                         {300, 300},
                         {300, 200}});
    w.word(0xFC01);
    w.colour(5).vector(639, 0, 0, 479).common_endpoint(12, -12);
    w.polygon({{1, 1}, {2, 2}});  // refused: too few vertices
    w.vector(0, 0, 100, 100).end();
    return w.build();
}

// A file that cannot be written is reported and gives false, but a folder that cannot be made
// throws from create_directories and ends the program.
bool put(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    if (write_host_file(path.string(), bytes)) return true;
    std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <seeds folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool ok = true;
    for (const char* v : {"AC1002", "AC1006", "AC1009"}) {
        const std::string tail = std::string("_") + v + ".DWG";
        // &= on a bool still evaluates its right side, so one failed write does not stop the later
        // seeds. The drawing and slide entries pick their screen from the file's length, so
        // changing a seed's contents can move it to another display mode.
        ok &= put(dir / "drawing" / ("W_INSERTS" + tail), inserts_drawing(v));
        ok &= put(dir / "drawing" / ("W_PLINES" + tail), polylines_drawing(v));
        ok &= put(dir / "drawing" / ("W_JUMPS" + tail), jumps_drawing(v));
        ok &= put(dir / "drawing" / ("W_TEXTS" + tail), texts_drawing(v));
    }
    ok &= put(dir / "slide" / "W_NEW.SLD", every_record_slide(SlideWriter::Form::new_form, false));
    ok &=
        put(dir / "slide" / "W_SWAPPED.SLD", every_record_slide(SlideWriter::Form::new_form, true));
    ok &= put(dir / "slide" / "W_OLD.SLD", every_record_slide(SlideWriter::Form::old_form, false));
    ok &= put(dir / "shx" / "W_FONT.SHX", text_font().build());
    ok &= put(dir / "shx" / "W_UNIFONT.SHX", unicode_font());
    ok &= put(dir / "shx" / "W_SHAPES.SHX", shape_file());
    return ok ? 0 : 1;
}

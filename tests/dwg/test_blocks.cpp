// Inserts, arrays, attributes and dimensions drawn through the walk: where a block's
// entities land, which layer and colour they take, and how nesting is bounded.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "display/display_state.h"
#include "dwg/blocks.h"
#include "dwg/colours.h"
#include "geometry/inserts.h"
#include "render/lines.h"
#include "render/render_state.h"
#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

constexpr double QUARTER = std::numbers::pi / 2;
constexpr int WHITE = 15;  // layer 0's colour 7 on the screen

class Blocks : public ReaderMachine {
  protected:
    void SetUp() override {
        ReaderMachine::SetUp();
        block_nesting.reset();
    }
    // A block holding the line (0, 0)-(10, 0) on layer 0.
    static uint16_t bar(DwgWriter& w, Vec3 base = {}) {
        const uint16_t b = w.begin_block("BAR" + std::to_string(w.blocks.size()), base);
        w.line({0, 0, 0}, {10, 0, 0});
        w.end_block();
        return b;
    }
    // What a text drew lies within this box (drawing units), and something was drawn.
    static bool all_within(const Lines& lines, int x1, int y1, int x2, int y2) {
        if (lines.empty()) return false;
        for (const DrawnLine& l : lines) {
            for (auto [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
                const int dy = BOTTOM - y;
                if (x < x1 || x > x2 || dy < y1 || dy > y2) return false;
            }
        }
        return true;
    }
};

TEST_F(Blocks, InsertPlacesItsBlock) {
    struct Case {
        const char* name;
        std::function<void(DwgWriter&)> build;
        DrawnLine drawn;
    };
    const Case cases[] = {
        {"moved",
         [](DwgWriter& w) {
             w.insert(bar(w), {100, 100, 0});
         },
         line(100, 100, 110, 100, WHITE)},
        {"scaled 2 and turned 90 degrees",
         [](DwgWriter& w) {
             w.insert(bar(w), {100, 100, 0}, {.x_scale = 2, .rotation = QUARTER});
         },
         line(100, 100, 100, 120, WHITE)},
        {"base point at the insertion point",
         [](DwgWriter& w) {
             w.insert(bar(w, {5, 0, 0}), {100, 100, 0});
         },
         line(95, 100, 105, 100, WHITE)},
        {"scaled about the insertion point",
         [](DwgWriter& w) {
             w.insert(bar(w, {5, 0, 0}), {100, 100, 0}, {.x_scale = 2});
         },
         line(90, 100, 110, 100, WHITE)},
        {"mirrored",
         [](DwgWriter& w) {
             w.insert(bar(w), {100, 100, 0}, {.x_scale = -1});
         },
         line(100, 100, 90, 100, WHITE)},
        {"nested: outer scaled 2, inner turned 90 with a base point",
         [](DwgWriter& w) {
             const uint16_t inner = bar(w, {0, 5, 0});
             const uint16_t outer = w.begin_block("OUTER", {1, 0, 0});
             w.insert(inner, {21, 0, 0}, {.rotation = QUARTER});
             w.end_block();
             w.insert(outer, {100, 100, 0}, {.x_scale = 2, .y_scale = 2});
         },
         // inner: (0,-5)-(10,-5) turned: (5,0)-(5,10), at 20 from the outer base: (25,0)-(25,10)
         line(150, 100, 150, 120, WHITE)},
        {"extrusion (0, 0, -1): x mirrored in the world",
         [](DwgWriter& w) {
             w.insert(bar(w), {-100, 100, 0}, {}, {.extrusion = Vec3{0, 0, -1}});
         },
         line(100, 100, 90, 100, WHITE)},
        {"dimension at its block's insertion point",
         [](DwgWriter& w) {
             w.dimension(bar(w), {.insertion = Vec3{50, 60, 0}});
         },
         line(50, 60, 60, 60, WHITE)},
        {"dimension scaled, its own colour not passed on",
         [](DwgWriter& w) {
             w.dimension(bar(w), {.insertion = Vec3{50, 60, 0}, .text = "12.5", .x_scale = 3},
                         {.colour = 1});
         },
         line(50, 60, 80, 60, WHITE)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1006");
        k.build(w);
        w.line({1, 2, 0}, {3, 4, 0});  // the stream is still in step after the insert
        EXPECT_EQ(walked(w), (Lines{k.drawn, line(1, 2, 3, 4, WHITE)}));
        EXPECT_EQ(insert_top->parent, nullptr) << "every frame popped";
    }
}

TEST_F(Blocks, ArraysRepeatAlongUnturnedAxes) {
    struct Case {
        const char* name;
        uint16_t columns, rows;
        std::vector<std::pair<int, int>> at;  // insertion points of the copies, in order
    };
    const Case cases[] = {
        {"3 columns, 2 rows",
         3,
         2,
         {{100, 100}, {120, 100}, {140, 100}, {100, 130}, {120, 130}, {140, 130}}},
        {"columns only", 3, 1, {{100, 100}, {120, 100}, {140, 100}}},
        {"rows only", 1, 2, {{100, 100}, {100, 130}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1006");
        w.insert(bar(w), {100, 100, 0},
                 {.rotation = QUARTER,
                  .columns = k.columns,
                  .rows = k.rows,
                  .column_spacing = 20,
                  .row_spacing = 30});
        Lines want;
        for (auto [x, y] : k.at) want.push_back(line(x, y, x, y + 10, WHITE));
        EXPECT_EQ(walked(w), want);
    }
    // Found in review: with an extrusion the insertion point goes through it first and the
    // spacings are added afterwards. Mirrored by (0, 0, -1), the insert at (-200, 100) lies at
    // x = 200 in the world, and 3 columns 50 apart go on to 250 and 300 (not 150 and 100);
    // each copy is mirrored itself, so its bar runs 10 to the left.
    {
        DwgWriter w("AC1006");
        w.insert(bar(w), {-200, 100, 0}, {.columns = 3, .column_spacing = 50},
                 {.extrusion = Vec3{0, 0, -1}});
        EXPECT_EQ(walked(w),
                  (Lines{line(200, 100, 190, 100, WHITE), line(250, 100, 240, 100, WHITE),
                         line(300, 100, 290, 100, WHITE)}));
    }
    // Array nibbles other than 5, A and F read no counts: one copy, and the stream in step.
    DwgWriter w("AC1006");
    w.insert(bar(w), {100, 100, 0}).opts |= 0x10;
    w.line({1, 2, 0}, {3, 4, 0});
    EXPECT_EQ(walked(w), (Lines{line(100, 100, 110, 100, WHITE), line(1, 2, 3, 4, WHITE)}));
}

TEST_F(Blocks, LayersAndColoursOfBlockEntities) {
    DwgWriter w("AC1006");
    const uint16_t red = w.add_layer("RED", 1);
    const uint16_t green = w.add_layer("GREEN", 3);
    const uint16_t off = w.add_layer("OFF", -4);
    const uint16_t b = w.begin_block("B", {0, 0, 0});
    w.line({0, 0, 0}, {10, 0, 0});                    // layer 0: the insert's
    w.line({0, 5, 0}, {10, 5, 0}, {.layer = green});  // its own layer
    w.end_block();
    w.insert(b, {100, 100, 0}, {}, {.layer = red});
    w.insert(b, {200, 100, 0}, {}, {.layer = red, .colour = 5});
    w.insert(b, {300, 100, 0}, {}, {.layer = red});  // no colour of its own after one with
    w.insert(b, {400, 100, 0}, {}, {.layer = off});  // layer off: only the green line
    const int R = reader_colour(1), G = reader_colour(3), BLUE = reader_colour(5);
    EXPECT_EQ(walked(w), (Lines{line(100, 100, 110, 100, R), line(100, 105, 110, 105, G),
                                line(200, 100, 210, 100, BLUE), line(200, 105, 210, 105, BLUE),
                                line(300, 100, 310, 100, R), line(300, 105, 310, 105, G),
                                line(400, 105, 410, 105, G)}));
}

// Found in review: with dark vectors on a light background colour 7 is display colour 0,
// which also meant "no colour of its own", so an insert of colour 7 left its block in its
// layers' colours while every other insert colour recoloured it. Colour 7 is the default
// pen (as for colour by block outside any block): it recolours the block in black, as it
// recolours it in white on a dark background.
TEST_F(Blocks, InsertColourSevenRecoloursItsBlockOnBothBackgrounds) {
    struct Restore {
        ~Restore() { display_state.dark_on_light = false; }
    } restore;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark vectors on light" : "light vectors on dark");
        display_state.dark_on_light = dark;
        DwgWriter w("AC1006");
        const uint16_t green = w.add_layer("GREEN", 3);
        const uint16_t b = w.begin_block("B", {0, 0, 0});
        w.line({0, 0, 0}, {10, 0, 0});                    // layer 0
        w.line({0, 5, 0}, {10, 5, 0}, {.layer = green});  // a layer of its own
        w.line({0, 9, 0}, {10, 9, 0}, {.colour = 0});     // by block
        w.end_block();
        w.insert(b, {100, 100, 0}, {}, {.colour = 7});
        w.insert(b, {200, 100, 0});  // no colour of its own: the layers' colours
        const int pen = dark ? 0 : 15, G = reader_colour(3), layer0 = reader_colour(7);
        EXPECT_EQ(walked(w),
                  (Lines{line(100, 100, 110, 100, pen), line(100, 105, 110, 105, pen),
                         line(100, 109, 110, 109, pen), line(200, 100, 210, 100, layer0),
                         line(200, 105, 210, 105, G), line(200, 109, 210, 109, layer0)}));
    }
}

// Linetype by block (255): a block's entity takes the linetype of the insert's layer, unless
// the insert itself is by block, which makes its block's by-block entities continuous.
TEST_F(Blocks, LinetypeByBlock) {
    struct Case {
        const char* name;
        std::optional<uint8_t> insert_linetype;  // of the insert at the top level
        uint16_t insert_layer;                   // 1: the layer with the dashed linetype
        bool dashed;                             // the block's by-block line
    };
    const Case cases[] = {
        {"insert on the dashed layer", {}, 1, true},
        {"insert by block on the dashed layer: continuous", 255, 1, false},
        {"insert dashed of its own on layer 0: layer 0's linetype", 1, 0, false},
    };
    struct Restore {
        uint8_t was = render.linetypes_enabled;
        ~Restore() {
            render.linetypes_enabled = was;
            set_linetype_query(nullptr);
        }
    } restore;
    render.linetypes_enabled = 1;
    install_linetype_query();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1006");
        const uint16_t dashed = w.add_linetype("DASHED", {10, -10});
        const uint16_t layer = w.add_layer("DL", 7, dashed);
        ASSERT_EQ(layer, 1);
        const uint16_t b = w.begin_block("B", {0, 0, 0});
        w.line({0, 0, 0}, {100, 0, 0}, {.linetype = 255});
        w.end_block();
        w.insert(b, {100, 100, 0}, {}, {.layer = k.insert_layer, .linetype = k.insert_linetype});
        ASSERT_TRUE(open(w));
        prepare_linetypes();
        walk();
        EXPECT_EQ(drawn_lines().size() > 1, k.dashed) << drawn_lines().size();
    }
    // Outside blocks a by-block line takes layer 0's linetype, not its own layer's.
    DwgWriter w("AC1006");
    const uint16_t layer = w.add_layer("DL", 7, w.add_linetype("DASHED", {10, -10}));
    w.line({0, 0, 0}, {100, 0, 0}, {.layer = layer, .linetype = 255});
    w.line({0, 50, 0}, {100, 50, 0}, {.layer = layer});
    ASSERT_TRUE(open(w));
    prepare_linetypes();
    walk();
    EXPECT_EQ(drawn_lines().front(), line(0, 0, 100, 0, WHITE));
    EXPECT_GT(drawn_lines().size(), 2u);  // the second line, dashed by its layer
}

TEST_F(Blocks, AttributesAndDefinitions) {
    struct Case {
        const char* name;
        std::function<void(DwgWriter&)> build;
        bool drawn;
    };
    // Every case draws at most one text, of height 12 at (100, 100).
    const Case cases[] = {
        {"attribute after its insert",
         [](DwgWriter& w) {
             w.insert(bar(w), {300, 300, 0}, {.attributes_follow = true});
             w.attrib({100, 100, 0}, 12, "V", "TAG");
             w.end_sequence();
         },
         true},
        {"invisible attribute",
         [](DwgWriter& w) {
             w.insert(bar(w), {300, 300, 0}, {.attributes_follow = true});
             w.attrib({100, 100, 0}, 12, "V", "TAG", {.attribute_flags = 1, .rotation = 0.5});
             w.end_sequence();
         },
         false},
        {"layer-0 attribute of an insert on a layer that is off",
         [](DwgWriter& w) {
             const uint16_t off = w.add_layer("OFF", -1);
             w.insert(bar(w), {300, 300, 0}, {.attributes_follow = true}, {.layer = off});
             w.attrib({100, 100, 0}, 12, "V", "TAG");
             w.end_sequence();
         },
         false},
        {"after the end of sequence, layer 0 is layer 0 again",
         [](DwgWriter& w) {
             const uint16_t off = w.add_layer("OFF", -1);
             w.insert(bar(w), {300, 300, 0}, {.attributes_follow = true}, {.layer = off});
             w.end_sequence();
             w.attrib({100, 100, 0}, 12, "V", "TAG");
         },
         true},
        {"attribute definition among the drawing's entities",
         [](DwgWriter& w) {
             w.attdef({100, 100, 0}, 12, "DEFAULT", "PROMPT", "T", {.justification = 1});
         },
         true},
        {"attribute definition inside a block",
         [](DwgWriter& w) {
             const uint16_t b = w.begin_block("B", {0, 0, 0});
             w.attdef({0, 0, 0}, 12, "DEFAULT", "PROMPT", "T");
             w.end_block();
             w.insert(b, {100, 100, 0});
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1006");
        k.build(w);
        w.line({1, 2, 0}, {3, 4, 0});
        Lines lines = walked(w);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), line(1, 2, 3, 4, WHITE)) << "the stream is still in step";
        lines.pop_back();
        std::erase_if(lines, [](const DrawnLine& l) { return l.x1 >= 300; });  // the insert's bar
        EXPECT_EQ(!lines.empty(), k.drawn);
        if (k.drawn) {
            EXPECT_TRUE(all_within(lines, 100, 95, 112, 115));
        }
    }
}

TEST_F(Blocks, NestingIsBounded) {
    struct Case {
        const char* name;
        std::function<void(DwgWriter&)> build;
        size_t lines;  // one line per block level drawn
        uint32_t refused;
    };
    const Case cases[] = {
        {"a block inserting itself",
         [](DwgWriter& w) {
             const uint16_t a = w.begin_block("A", {0, 0, 0});
             w.line({0, 0, 0}, {10, 0, 0});
             w.insert(a, {0, 20, 0});
             w.end_block();
             w.insert(a, {100, 100, 0});
         },
         1, 1},
        {"two blocks inserting each other",
         [](DwgWriter& w) {
             const uint16_t a = w.begin_block("A", {0, 0, 0});
             w.line({0, 0, 0}, {10, 0, 0});
             w.insert(1, {0, 20, 0});
             w.end_block();
             w.begin_block("B", {0, 0, 0});
             w.line({0, 0, 0}, {10, 0, 0});
             w.insert(a, {0, 20, 0});
             w.end_block();
             w.insert(a, {100, 100, 0});
         },
         2, 1},
        {"a chain deeper than the limit",
         [](DwgWriter& w) {
             for (int i = 0; i < BLOCK_NESTING_LIMIT + 8; ++i) {
                 w.begin_block("C" + std::to_string(i), {0, 0, 0});
                 w.line({0, 0, 0}, {1, 0, 0});
                 w.insert(uint16_t(i + 1), {0, 2, 0});
                 w.end_block();
             }
             w.insert(0, {100, 10, 0});
         },
         BLOCK_NESTING_LIMIT, 1},
        {"a block number beyond the table",
         [](DwgWriter& w) {
             bar(w);
             w.insert(7, {100, 100, 0});
             w.dimension(9);
         },
         0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        block_nesting.reset();
        DwgWriter w("AC1006");
        k.build(w);
        w.line({1, 2, 0}, {3, 4, 0});
        const Lines lines = walked(w);
        EXPECT_EQ(lines.size(), k.lines + 1);
        EXPECT_EQ(lines.back(), line(1, 2, 3, 4, WHITE));
        EXPECT_EQ(block_nesting.refused, k.refused);
        EXPECT_EQ(block_nesting.depth, 0);
        EXPECT_EQ(insert_top->parent, nullptr);
    }
}

TEST_F(Blocks, HugeArraysEndAtTheCopyLimitOrAKey) {
    DwgWriter w("AC1006");
    w.insert(bar(w), {0, 0, 0},
             {.columns = 65535, .rows = 65535, .column_spacing = 0.001, .row_spacing = 0.001});
    w.line({1, 2, 0}, {3, 4, 0});
    EXPECT_EQ(walked(w).size(), BLOCK_COPY_LIMIT + 1);

    ASSERT_TRUE(bios::push_key(KEY_ESC));
    EXPECT_EQ(walk(), 0);
    // The block's own walk stops at the key after its header; the array goes no further.
    EXPECT_LE(drawn_lines().size(), 1u);
    EXPECT_EQ(entity_state.walk_end, WALK_KEY);
    EXPECT_TRUE(bios::key_waiting()) << "the key stays for the viewer";
}

// Many huge arrays: the copies of the walk as a whole are bounded, and the walk stops there as
// at a key, so the line after them is not drawn.
TEST_F(Blocks, ManyHugeArraysStopTheWalkAtItsCopyLimit) {
    block_nesting.walk_copy_limit = 1000;
    DwgWriter w("AC1006");
    const uint16_t b = bar(w);
    for (int i = 0; i < 4; ++i)
        w.insert(b, {0, 0, 0}, {.columns = 300, .rows = 1, .column_spacing = 0.001});
    w.line({1, 2, 0}, {3, 4, 0});
    for (int walk = 0; walk < 2; ++walk) {  // each walk starts with the whole budget
        EXPECT_EQ(walked(w).size(), 1000u);
        EXPECT_EQ(entity_state.walk_end, WALK_COPIES_SPENT);
    }
    block_nesting.walk_copy_limit = WALK_COPY_LIMIT;
    EXPECT_EQ(walked(w).size(), 1201u);
}

}  // namespace
}  // namespace virda::test

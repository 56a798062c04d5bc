// The entity walk over small drawings: which records are drawn, skipped or end the walk,
// how the header fields and the version shape the bodies, and what reaches the screen.
#include <gtest/gtest.h>

#include <functional>

#include "support/framebuffer.h"
#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

// Walks small drawings made by DwgWriter and compares the lines the reader draws, with their
// colours, and the reason it stopped, left in entity_state.walk_end. walked(w) takes a drawing to
// its lines in one step; tests that must change something between opening and drawing call open,
// walk and drawn_lines themselves. Lines are normally recorded instead of drawn; the last test
// turns the recorder off and looks at pixels. The display settings, the section window and
// entity_state are shared with the reader, so a test sets what it relies on before it opens or
// walks.
class EntityWalk : public ReaderMachine {};

TEST_F(EntityWalk, WhatIsDrawnSkippedOrEndsTheWalk) {
    struct Case {
        const char* name;
        std::function<void(DwgWriter&)> build;
        Lines lines;
        WalkEnd end;
    };
    // The return type is written out because a lambda would otherwise return a copy, and the
    // changes the cases make to layer, length, erased or label would not reach the drawing.
    auto a = [](DwgWriter& w) -> Entity& { return w.line({10, 10, 0}, {20, 10, 0}); };
    auto b = [](DwgWriter& w) -> Entity& { return w.line({30, 30, 0}, {40, 30, 0}); };
    const DrawnLine A = line(10, 10, 20, 10, 15), B = line(30, 30, 40, 30, 15);
    const Case cases[] = {
        {"two lines", [&](DwgWriter& w) { a(w), b(w); }, {A, B}, WALK_SECTION_END},
        {"empty entity section", [](DwgWriter&) {}, {}, WALK_SECTION_END},
        {"erased entity, whatever its body",
         [&](DwgWriter& w) {
             Entity& e = a(w);
             e.erased = true;
             // Read as doubles these bytes are NaN, so the case shows that an erased record is
             // stepped over by its length without its body being drawn.
             e.body.assign(e.body.size(), 0xFF);
             b(w);
         },
         {B},
         WALK_SECTION_END},
        {"frozen and off layers",
         [&](DwgWriter& w) {
             // Two ways to hide a layer: flag 0x01 freezes it whatever its colour, and a negative
             // colour turns it off.
             a(w).layer = w.add_layer("FROZEN", 1, 0, 0x01);
             w.line({1, 1, 0}, {2, 2, 0}).layer = w.add_layer("OFF", -2);
             b(w);
         },
         {B},
         WALK_SECTION_END},
        {"a paper-space viewport (type 24) first",
         [&](DwgWriter& w) {
             w.raw(24, std::vector<uint8_t>(40, 0x55));
             a(w);
         },
         {A},
         WALK_SECTION_END},
        {"type 0 and type 100 with plausible lengths",
         [&](DwgWriter& w) {
             // Types the walk does not know are passed by their length, here 12 and 20 bytes, and
             // do not end it.
             w.raw(0, std::vector<uint8_t>(4, 0));
             a(w);
             w.raw(100, std::vector<uint8_t>(12, 0));
             b(w);
         },
         {A, B},
         WALK_SECTION_END},
        {"obsolete repeat markers",
         [&](DwgWriter& w) {
             w.raw(5, {});
             a(w);
             w.raw(6, {});
         },
         {A},
         WALK_SECTION_END},
        {"length 0", [&](DwgWriter& w) { a(w), b(w).length = 0; }, {A}, WALK_BAD_RECORD},
        {"length below the header", [&](DwgWriter& w) { a(w).length = 7; }, {}, WALK_BAD_RECORD},
        {"length past entities_end",
         [&](DwgWriter& w) {
             a(w);
             // The record really has 56 bytes and is the last one, so 200 leads past the section.
             // A length below 8 is refused as well, since it cannot even cover the header, and 0
             // would keep the walk at the same record for good.
             b(w).length = 200;
         },
         {A},
         WALK_BAD_RECORD},
        {"jump to itself",
         [&](DwgWriter& w) {
             a(w);
             // Such a jump never leaves the section, so only a limit on the walk can end it. A has
             // been drawn once, and B behind the jump is not reached.
             w.jump_to("here").label = "here";
             b(w);
         },
         {A},
         WALK_TOO_LONG},
        {"two jumps going round",
         [&](DwgWriter& w) {
             a(w);
             w.jump_to("second").label = "first";
             w.jump_to("first").label = "second";
         },
         {A},
         WALK_TOO_LONG},
        {"jump outside the file",
         [&](DwgWriter& w) {
             a(w);
             // The target is far beyond this small file. The walk ends there and does not carry on
             // with the record after the jump.
             w.jump_to_offset(0xFFFFF0);
             b(w);
         },
         {A},
         WALK_BAD_RECORD},
        {"jump to the extras, marked relative, and back",
         [&](DwgWriter& w) {
             a(w);
             w.jump_to("there", true);
             w.line({1, 1, 0}, {2, 2, 0});  // jumped over
             // The way goes from A to the extras, draws the line there and returns to this record,
             // so the expected order is A, the extra line, B.
             b(w).label = "back";
             w.begin_extras();
             w.line({50, 50, 0}, {60, 60, 0}).label = "there";
             w.jump_to("back");
             w.end_extras();
         },
         {A, line(50, 50, 60, 60, 15), B},
         WALK_SECTION_END},
        {"an end of block in the drawing stops it",
         [&](DwgWriter& w) {
             a(w);
             w.raw(13, {});
             b(w);
         },
         {A},
         WALK_BLOCK_END},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1006");
        k.build(w);
        EXPECT_EQ(walked(w), k.lines);
        EXPECT_EQ(entity_state.walk_end, k.end);
        // Walking the same open drawing again must work too. An end of block counts as a normal
        // end and gives true; a bad record or an endless walk gives false.
        EXPECT_EQ(walk(), k.end == WALK_SECTION_END || k.end == WALK_BLOCK_END);
    }
}

TEST_F(EntityWalk, PointsByVersionAndFlags) {
    struct Case {
        const char* name;
        const char* version;
        std::function<void(DwgWriter&)> build;
        Lines lines;
    };
    const Case cases[] = {
        {"AC1006 line: 3D points",
         "AC1006",
         [](DwgWriter& w) {
             w.line({1, 2, 3}, {4, 5, 6});
         },
         {line(1, 2, 4, 5, 15)}},
        {"AC1006 line with the elevation flag: 2D points, no elevation field",
         "AC1006",
         [](DwgWriter& w) {
             w.line({1, 2, 3}, {4, 5, 3}, {.elevation = 3});
         },
         {line(1, 2, 4, 5, 15)}},
        {"AC1003 line with elevation: the field, then 2D points",
         "AC1003",
         [](DwgWriter& w) {
             // If the elevation field were not read first, the line would start at 9,1.
             w.line({1, 2, 9}, {4, 5, 9}, {.elevation = 9});
         },
         {line(1, 2, 4, 5, 15)}},
        {"AC1006 point",
         "AC1006",
         [](DwgWriter& w) {
             // A point is drawn as a line whose two ends are the same.
             w.point({7, 8, 9});
         },
         {line(7, 8, 7, 8, 15)}},
        {"optional fields before the body",
         "AC1006",
         [](DwgWriter& w) {
             w.line({1, 2, 3}, {4, 5, 6},
                    {.linetype = 0, .thickness = 2.5, .handle = std::vector<uint8_t>{1, 2, 3}});
         },
         {line(1, 2, 4, 5, 15)}},
        {"AC1003 3D face: corner z by opts bit",
         "AC1003",
         [](DwgWriter& w) {
             // Corners 2 and 4 alone have a z. Missing the first of them would make its 5 the x of
             // corner 3.
             w.face3d({10, 10, 0}, {50, 10, 5}, {50, 50, 0}, {10, 50, 7});
         },
         {line(10, 10, 50, 10, 15), line(50, 10, 50, 50, 15), line(50, 50, 10, 50, 15),
          line(10, 50, 10, 10, 15)}},
        {"AC1009 linetype is a word, by block as 0x7FFE",
         "AC1009",
         [](DwgWriter& w) {
             w.line({1, 2, 0}, {4, 5, 0}, {.linetype = 0});
             // The second line also shows that the word 0x7FFE is read whole and is accepted
             // although it is no index into the linetype table.
             w.line({6, 7, 0}, {8, 9, 0}, {.linetype = 255});
         },
         {line(1, 2, 4, 5, 15), line(6, 7, 8, 9, 15)}},
        {"AC1003 3D line: corner z by opts bit",
         "AC1003",
         [](DwgWriter& w) {
             w.line3d({1, 2, 0}, {4, 5, 6});
         },
         {line(1, 2, 4, 5, 15)}},
        {"AC1006 3D face with invisible edges 1-2 and 3-4",
         "AC1006",
         [](DwgWriter& w) {
             // Bits 0 and 2 hide the first and third edges, which leaves corner 2 to 3 and the
             // closing edge from 4 to 1.
             w.face3d({10, 10, 1}, {50, 10, 1}, {50, 50, 1}, {10, 50, 1}, 0x05);
         },
         {line(50, 10, 50, 50, 15), line(10, 50, 10, 10, 15)}},
        {"solid outline, in stored order",
         "AC1006",
         [](DwgWriter& w) {
             // The corners of a solid are stored row by row, not around the outline. Its edges are
             // 1-2, 3-4, 1-3 and 2-4; joining them in order would draw diagonals such as 50,10 to
             // 10,40.
             w.solid({10, 10, 0}, {50, 10, 0}, {10, 40, 0}, {50, 40, 0});
         },
         {line(10, 10, 50, 10, 15), line(10, 40, 50, 40, 15), line(10, 10, 10, 40, 15),
          line(50, 10, 50, 40, 15)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w(k.version);
        k.build(w);
        EXPECT_EQ(walked(w), k.lines);
        EXPECT_EQ(entity_state.walk_end, WALK_SECTION_END);
    }
}

// Every kind of body is read whole, so the line after them is still found in step.
TEST_F(EntityWalk, BodiesOfEveryKindKeepTheStreamInStep) {
    DwgWriter w("AC1006");
    auto build = [](DwgWriter& w) {
        w.circle({5, 5, 0}, 2, {.extrusion = Vec3{0, 0, -1}});
        w.arc({5, 5, 0}, 2, 0.1, 0.2, {.extrusion = Vec3{0, 0, -1}});
        w.text({1, 1, 0}, 2.5, "HELLO", {.rotation = 1, .style = 9, .justification = 1});
        w.shape({1, 1, 0}, 1, 3, 0.5, 0);
        uint16_t blk = w.begin_block("B", {0, 0, 0});
        w.line({0, 0, 0}, {1, 1, 0});
        w.end_block();
        w.insert(blk, {100, 100, 0});
        w.polyline_with({{0, 0}, {10, 0}, {10, 10}});
        w.line({1, 2, 3}, {4, 5, 6});
    };
    build(w);
    const Lines all = walked(w);
    ASSERT_GT(all.size(), 1u);  // the circle, arc and text are drawn as well
    // Only the last line is compared exactly. It comes out right only if the walk has found the
    // start of every record before it.
    EXPECT_EQ(all.back(), line(1, 2, 4, 5, 15));
    EXPECT_EQ(entity_state.walk_end, WALK_SECTION_END);
}

// AC1009 entities with flags bit 6: the extra byte, its extended data before the colour and
// its paper-space viewport index after the handle, at the top level and inside a block.
TEST_F(EntityWalk, Ac1009ExtraByteLayouts) {
    struct Case {
        const char* name;
        Props props;
    };
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    const std::vector<uint8_t> handle = {0x1A, 0x2B};
    const Case cases[] = {
        {"E = 0", {.extra = 0}},
        {"E = 0 with handle", {.handle = handle, .extra = 0}},
        {"E = 0x02: extended data", {.extended_data = data}},
        {"E = 0x02 with handle", {.handle = handle, .extended_data = data}},
        {"E = 0x04: paper space", {.paper_viewport = 2}},
        {"E = 0x04 with handle", {.handle = handle, .paper_viewport = 2}},
        {"E = 0x06", {.extended_data = data, .paper_viewport = 3}},
        {"E = 0x06 with handle", {.handle = handle, .extended_data = data, .paper_viewport = 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DwgWriter w("AC1009");
        Props own = k.props;
        own.colour = 3;
        own.linetype = 0;
        // This block is never inserted, so its long line must not appear. It also gives SECOND
        // index 1 and a definition that does not start at the beginning of the section.
        w.begin_block("FIRST", {0, 0, 0});
        w.line({0, 0, 0}, {90, 90, 0});
        w.end_block();
        const uint16_t blk = w.begin_block("SECOND", {0, 0, 0});
        // Colour and linetype are set so that fields stand behind the extra byte and its data;
        // reading those wrongly would spoil the colour or the points.
        w.line({1, 2, 0}, {11, 12, 0}, own);
        w.end_block();
        w.line({10, 20, 0}, {30, 40, 0}, own);
        Props ins = k.props;
        ins.colour = 1;
        // The insert carries the same extra fields and moves the block by 100, so 1,2 becomes
        // 101,102. Its colour 1 must not replace the line's own colour 3, which is shown as 10.
        w.insert(blk, {100, 100, 0}, {}, ins);
        w.line({5, 6, 0}, {7, 8, 0}, k.props);
        const Lines lines = walked(w);
        EXPECT_EQ(lines, (Lines{line(10, 20, 30, 40, 10), line(101, 102, 111, 112, 10),
                                line(5, 6, 7, 8, 15)}));
        EXPECT_EQ(entity_state.walk_end, WALK_SECTION_END);
    }
}

// Extended data longer than its record cannot be stepped over: that record alone is lost.
TEST_F(EntityWalk, Ac1009ExtendedDataBeyondItsRecordSkipsOnlyThatRecord) {
    DwgWriter w("AC1009");
    Entity& bad = w.line({1, 1, 0}, {2, 2, 0}, {.extended_data = std::vector<uint8_t>{9, 9}});
    // fields[0] is the extra byte. The claimed length is now at least 255 while two bytes are
    // there; the next line is still found because the record's own length is intact.
    bad.fields[1] = 0xFF;  // the length's low byte
    w.line({3, 4, 0}, {5, 6, 0});
    EXPECT_EQ(walked(w), (Lines{line(3, 4, 5, 6, 15)}));
}

TEST_F(EntityWalk, ColoursFromLayersAndEntities) {
    struct Case {
        const char* name;
        platform::Variant variant;
        std::optional<uint8_t> colour;
        uint16_t layer;  // 1 is the red layer
        int drawn, pen;
    };
    const Case cases[] = {
        {"layer colour", platform::Variant::virda, {}, 1, 12, 12},
        {"own colour", platform::Variant::virda, 3, 1, 10, 10},
        {"by block, outside a block", platform::Variant::virda, 0, 1, 7, 7},
        {"layer index beyond the table: layer 0", platform::Variant::virda, {}, 40, 15, 15},
        {"virdaadi: AutoCAD numbers, no pen", platform::Variant::virdaadi, 3, 1, 3, 15},
        {"virdaadi layer colour", platform::Variant::virdaadi, {}, 1, 1, 15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        platform::set_variant(k.variant);
        select_display_ops(k.variant);
        // A known pen to start from: the virda cases must leave it at 15 - 8 = 7, while virdaadi
        // does not use the pen and must leave it at 15.
        kit::pen_color(15);
        DwgWriter w("AC1006");
        w.add_layer("RED", 1);
        w.line({1, 1, 0}, {2, 2, 0}, {.layer = k.layer, .colour = k.colour});
        ASSERT_TRUE(open(w));
        // virdaadi's y grows upwards: screen y = scale_y * y - offset_y.
        if (k.variant == platform::Variant::virdaadi) viewport_now().offset_y = 0;
        walk();
        const Lines lines = drawn_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].colour, k.drawn);
        EXPECT_EQ(lines[0].pen, k.pen);
        // After the walk the pen is back to the default one.
        EXPECT_EQ(kit::current_port()->pen_colour,
                  15 - 8 * (k.variant == platform::Variant::virda));
    }
}

// Records on changing layers, the same one again, one beyond the table, and a block whose
// layer-0 records take the insert's layer in between: each record gets its own layer's colour.
TEST_F(EntityWalk, EachRecordTakesItsOwnLayersColourAsLayersChange) {
    DwgWriter w("AC1006");
    const uint16_t red = w.add_layer("RED", 1), green = w.add_layer("GREEN", 3);
    const uint16_t blk = w.begin_block("B", {0, 0, 0});
    w.line({0, 0, 0}, {1, 0, 0});                    // layer 0: the insert's layer
    w.line({0, 1, 0}, {1, 1, 0}, {.layer = green});  // its own layer
    w.end_block();
    // Layers repeat and change in turn, so a colour carried over from the record before would
    // show. Layer 40 does not exist and falls back to the 15 of layer 0.
    const struct {
        uint16_t layer;
        int colour;
    } sequence[] = {{0, 15},  {red, 12}, {red, 12}, {green, 10}, {red, 12},
                    {40, 15}, {40, 15},  {0, 15},   {green, 10}, {green, 10}};
    Lines expected;
    int y = 10;
    for (const auto& k : sequence) {
        w.line({0, double(y), 0}, {5, double(y), 0}, {.layer = k.layer});
        expected.push_back(line(0, y, 5, y, k.colour));
        // Lines start at y 10 and are 10 apart, so this is after the third entry. The block adds
        // two lines at y 30 and 31: the first takes RED from the insert, the second keeps GREEN.
        if (y == 30) {
            // The insert on RED between two records of RED: its block's records in between.
            w.insert(blk, {10, double(y), 0}, {}, {.layer = red});
            expected.push_back(line(10, y, 11, y, 12));
            expected.push_back(line(10, y + 1, 11, y + 1, 10));
        }
        y += 10;
    }
    EXPECT_EQ(walked(w), expected);
}

// Found in review: colour by block outside a block is colour 7, the very colour of a light
// background, so such entities vanished with dark vectors on a light background.
TEST_F(EntityWalk, ByBlockOutsideABlockStaysVisibleOnALightBackground) {
    display_state.dark_on_light = true;
    DwgWriter w("AC1006");
    w.line({1, 1, 0}, {2, 2, 0}, {.colour = 0});
    ASSERT_TRUE(open(w));
    walk();
    const Lines lines = drawn_lines();
    // Reset before the ASSERT below, which leaves the test when it fails and would hand the
    // setting on to later tests.
    display_state.dark_on_light = false;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, 0);
}

TEST_F(EntityWalk, BlockWalkTakesTheInsertsLayerAndEndsAtItsEnd) {
    DwgWriter w("AC1006");
    uint16_t red = w.add_layer("RED", 1);
    uint16_t blk = w.begin_block("B", {0, 0, 0});
    w.line({1, 1, 0}, {2, 2, 0});                 // layer 0: the insert's layer
    w.line({3, 3, 0}, {4, 4, 0}, {.colour = 0});  // by block: keeps the inherited colour
    w.end_block();
    w.line({5, 5, 0}, {6, 6, 0});  // another block definition would follow; this is not reached
    ASSERT_TRUE(open(w));
    drawn_lines().clear();
    // The colour argument 0 without INHERITED_COLOUR_SET means that the insert gives no colour, so
    // both lines get the 12 of its layer RED.
    EXPECT_EQ(draw_entities(tables.blocks[blk].definition, InBlock::of_insert, red, 0, 0), 1);
    EXPECT_EQ(entity_state.walk_end, WALK_BLOCK_END);
    EXPECT_EQ(drawn_lines(), (Lines{line(1, 1, 2, 2, 12), line(3, 3, 4, 4, 12)}));
    drawn_lines().clear();
    // A colour given by the insert goes before that of its layer: the layer-0 line becomes 5 too,
    // not 12.
    EXPECT_EQ(draw_entities(tables.blocks[blk].definition, InBlock::of_insert, red,
                            5 | INHERITED_COLOUR_SET, 0),
              1);
    EXPECT_EQ(drawn_lines(), (Lines{line(1, 1, 2, 2, 5), line(3, 3, 4, 4, 5)}));
    // Display colour 0 given by the insert is a colour too.
    drawn_lines().clear();
    EXPECT_EQ(draw_entities(tables.blocks[blk].definition, InBlock::of_insert, red,
                            0 | INHERITED_COLOUR_SET, 0),
              1);
    EXPECT_EQ(drawn_lines(), (Lines{line(1, 1, 2, 2, 0), line(3, 3, 4, 4, 0)}));
}

TEST_F(EntityWalk, KeyWaitingStopsAfterTheCurrentEntityAndStaysForTheViewer) {
    DwgWriter w("AC1006");
    for (int i = 0; i < 5; ++i) w.line({double(i), 0, 0}, {double(i), 10, 0});
    ASSERT_TRUE(open(w));
    // The key is waiting before the walk starts, and one line is drawn all the same: the keyboard
    // is looked at after an entity, not before it.
    ASSERT_TRUE(bios::push_key(KEY_ESC));
    EXPECT_EQ(walk(), 0);
    EXPECT_EQ(entity_state.walk_end, WALK_KEY);
    EXPECT_EQ(drawn_lines(), (Lines{line(0, 0, 0, 10, 15)}));
    uint16_t code = 0;
    EXPECT_TRUE(bios::key_waiting(&code));
    EXPECT_EQ(code, KEY_ESC);
}

TEST_F(EntityWalk, SmallWindowsReadTheSameDrawing) {
    DwgWriter w("AC1006");
    for (int i = 0; i < 60; ++i) {
        // The handles have 0 to 6 bytes, so record lengths vary and the window ends fall at
        // different places in the records.
        w.line({double(i), 0, double(i)}, {double(i), 100, 0},
               {.handle = std::vector<uint8_t>(i % 7, 1)});
        if (i % 10 == 3) w.text({1, 1, 0}, 1, std::string(size_t(40 + i), 'x'));
    }
    ASSERT_TRUE(open(w));
    walk();
    // A copy, since the later walks change the recorded lines.
    const Lines full = drawn_lines();
    ASSERT_EQ(full.size(), 66u);  // 60 lines, and each text too small to read as one line
    for (uint32_t limit : {16u, 24u, 64u, 100u}) {
        SCOPED_TRACE(limit);
        // The limit is set before opening again, so the whole reading goes through the small
        // window. Windows of 16 and 24 bytes are shorter than any line record here, which must
        // therefore be read in pieces.
        section.window_limit = limit;
        ASSERT_TRUE(open(w));
        walk();
        EXPECT_EQ(drawn_lines(), full);
    }
}

TEST_F(EntityWalk, ViewportDrawingClearsItsRectangleAndClipsTheLines) {
    // Without the recorder the lines go to the screen, where clipping can be seen.
    set_line_output(nullptr);
    DwgWriter w("AC1006");
    // y grows upwards in the drawing, so BOTTOM - 100 lies on screen row 100.
    w.line({50, BOTTOM - 100, 0}, {400, BOTTOM - 100, 0});                // across the viewport
    w.line({150, BOTTOM - 10, 0}, {150, BOTTOM - 40, 0}, {.colour = 2});  // above it
    ASSERT_TRUE(open(w));
    // The whole screen is painted in colour 3 first, so that untouched pixels differ from cleared
    // ones, 0, and from lines.
    kit::pen_color(3);
    kit::Rect all;
    kit::screen_rect(&all);
    kit::paint_rect(&all);
    map_viewport(100, 50, 300, 200);
    EXPECT_EQ(draw_viewport_drawing(), 1);
    const auto pixel = screen_pixel;
    struct Probe {
        int x, y, colour;
    };
    // The rectangle includes its edges: columns 100 and 300 have the line, 99 and 301 are
    // untouched, and both corners are cleared. At 150,20 the second line must have left nothing.
    const Probe probes[] = {
        {99, 100, 3},  {100, 100, 15}, {200, 100, 15}, {300, 100, 15}, {301, 100, 3},
        {150, 150, 0}, {100, 50, 0},   {300, 200, 0},  {150, 20, 3},   {150, 49, 3},
    };
    for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

}  // namespace
}  // namespace virda::test

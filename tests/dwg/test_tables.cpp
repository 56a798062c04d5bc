// The drawing tables as the walk and the renderer look them up: colours mapped for the
// display, layer visibility, the linetype patterns, block definitions and style fonts.
#include <gtest/gtest.h>

#include "dwg/colours.h"
#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

// Each AutoCAD number is tried under all four display settings. In colour, the background matters
// only for 7, 0 and the numbers from 15 up: 7 gives 15 on dark and 0 on light, the others 7 and
// 15. In monochrome a light background turns everything to 0, and on a dark one only 4 and 5 give
// 9 instead of 7.
TEST(MapAcadColour, ColourAndMonochromeDisplaysBothBackgrounds) {
    struct Case {
        uint16_t acad;
        int colour, colour_dark, mono, mono_dark;
    };
    const Case cases[] = {
        {1, 12, 12, 7, 0},  {2, 14, 14, 7, 0},    {3, 10, 10, 7, 0}, {4, 11, 11, 9, 0},
        {5, 9, 9, 9, 0},    {6, 13, 13, 7, 0},    {7, 15, 0, 7, 0},  {8, 8, 8, 7, 0},
        {9, 4, 4, 7, 0},    {10, 6, 6, 7, 0},     {11, 2, 2, 7, 0},  {12, 3, 3, 7, 0},
        {13, 1, 1, 7, 0},   {14, 5, 5, 7, 0},     {0, 7, 15, 7, 0},  {15, 7, 15, 7, 0},
        {255, 7, 15, 7, 0}, {32768, 7, 15, 7, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.acad);
        const int expected[2][2] = {{k.colour, k.colour_dark}, {k.mono, k.mono_dark}};
        for (int mono = 0; mono < 2; ++mono) {
            for (int dark = 0; dark < 2; ++dark) {
                display_state.monochrome = mono;
                display_state.dark_on_light = dark;
                // The mapping overwrites its argument, so each combination starts from a new copy.
                uint16_t c = k.acad;
                map_acad_colour(c);
                EXPECT_EQ(c, expected[mono][dark]) << "mono " << mono << " dark " << dark;
            }
        }
    }
    // The display state is shared and this test has no fixture, so it is put back here for the
    // tests that follow.
    reset_display_state();
}

class Tables : public ReaderMachine {};

TEST_F(Tables, LayerVisibilityColourAndCounts) {
    DwgWriter w("AC1006");
    w.add_layer("RED", 1, 2);
    // A negative colour marks the layer as off; its magnitude is still mapped, so -3 gives 10 just
    // as 3 would.
    w.add_layer("OFF", -3);
    w.add_layer("FROZEN", 5, 0, 0x01);
    // Flag 0x80 marks a purged record. It keeps its slot, so the indices of later layers hold, but
    // its name becomes "*ONE" and its other values read 0.
    w.add_layer("GONE", 6, 0, 0x80);
    w.add_layer("ODD", 300);
    ASSERT_TRUE(open(w));
    struct Case {
        const char* name;
        int visible, colour, linetype;
    };
    const Case expected[] = {
        {"0", 1, 15, 0},     {"RED", 1, 12, 2}, {"OFF", 0, 10, 0},
        {"FROZEN", 0, 9, 0}, {"*ONE", 0, 0, 0}, {"ODD", 1, 7, 0},
    };
    ASSERT_EQ(tables.layer_count, 6);
    for (int i = 0; i < 6; ++i) {
        const LayerRecord& r = tables.layers[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(r.name, expected[i].name);
        EXPECT_EQ(r.visible, expected[i].visible);
        EXPECT_EQ(r.colour, expected[i].colour);
        EXPECT_EQ(r.linetype, expected[i].linetype);
    }
    // OFF and FROZEN are counted here although their visible field is 0.
    EXPECT_EQ(tables.visible_layer_count, 5);  // every layer but the purged one
    // A damaged layer index reads layer 0, never outside the table.
    EXPECT_EQ(&layer_at(6), &tables.layers[0]);
    EXPECT_EQ(&layer_at(65535), &tables.layers[0]);
}

TEST_F(Tables, VirdaadiKeepsAutocadColourNumbers) {
    // Set before the drawing is opened, because the layer colours are mapped while the tables are
    // read.
    platform::set_variant(platform::Variant::virdaadi);
    DwgWriter w("AC1006");
    w.add_layer("RED", -1);
    ASSERT_TRUE(open(w));
    EXPECT_EQ(tables.layers[0].colour, 7);
    // The sign is still stripped and still turns the layer off; only the mapping of 1 to 12 is
    // skipped.
    EXPECT_EQ(tables.layers[1].colour, 1);
    EXPECT_EQ(tables.layers[1].visible, 0);
}

TEST_F(Tables, LinetypePatterns) {
    DwgWriter w("AC1006");
    w.linetypes.clear();
    w.add_linetype("FIRST", {0.5, -0.25});  // record 0: continuous whatever it says
    // Dashes are stored as fractions of the pattern length. Here the lengths add up to 0.5 + 0.25
    // + 0 + 0.25 = 1, so the values stay as they are.
    w.add_linetype("DASHED", {0.5, -0.25, 0, -0.25});
    uint16_t unscaled = w.add_linetype("ZERO", {2, -1});
    // With a length of zero there is nothing to divide by, so the dashes must come through as
    // written.
    w.linetypes[unscaled].pattern_length = 0;
    std::vector<double> many;
    // Fourteen dashes, two more than a record keeps.
    for (int i = 0; i < 14; ++i) many.push_back(i % 2 ? -1.0 : 1.0);
    w.add_linetype("MANY", many);
    // Follows the oversized record to show that reading stays in step: 3 / (3 + 1) = 0.75.
    w.add_linetype("AFTER", {3, -1});
    ASSERT_TRUE(open(w));
    ASSERT_EQ(render_tables.linetype_count, 5);

    const LinetypeRecord& first = render_tables.linetypes[0];
    EXPECT_EQ(first.dash_count, 1);
    EXPECT_EQ(first.pattern_length, 1.0);
    EXPECT_EQ(first.dashes[0], 1.0);
    EXPECT_EQ(first.dashes[1], 0.0);

    const LinetypeRecord& dashed = render_tables.linetypes[1];
    EXPECT_EQ(dashed.dash_count, 4);
    EXPECT_EQ(dashed.pattern_length, 1.0);
    EXPECT_DOUBLE_EQ(dashed.dashes[0], 0.5);
    EXPECT_DOUBLE_EQ(dashed.dashes[3], -0.25);

    const LinetypeRecord& zero = render_tables.linetypes[2];
    EXPECT_EQ(zero.pattern_length, 0.0);
    EXPECT_EQ(zero.dashes[0], 2.0);  // not divided
    EXPECT_EQ(zero.dashes[1], -1.0);

    const LinetypeRecord& capped = render_tables.linetypes[3];
    EXPECT_EQ(capped.dash_count, 12);
    // The divisor is the full length of 14, not the 12 of the dashes kept.
    EXPECT_DOUBLE_EQ(capped.dashes[11], -1.0 / 14);
    EXPECT_EQ(capped.dash_pixels[0], 0.0);  // nothing spilled past the dashes

    const LinetypeRecord& after = render_tables.linetypes[4];
    EXPECT_EQ(after.dash_count, 2);
    EXPECT_DOUBLE_EQ(after.dashes[0], 0.75);
    EXPECT_EQ(checked_linetype(4), 4);
    // An index equal to the count is already outside the table and falls back to record 0.
    EXPECT_EQ(checked_linetype(5), 0);
}

TEST_F(Tables, DrawingWithoutLinetypesStillHasTheContinuousOne) {
    DwgWriter w("AC1006");
    w.linetypes.clear();
    ASSERT_TRUE(open(w));
    ASSERT_EQ(render_tables.linetype_count, 1);
    EXPECT_EQ(render_tables.linetypes[0].dash_count, 1);
    EXPECT_EQ(checked_linetype(1), 0);
}

TEST_F(Tables, BlocksAndStyles) {
    DwgWriter w("AC1006");
    uint16_t door = w.begin_block("DOOR", {0, 0, 0});
    w.end_block();
    uint16_t far_away = w.begin_block("FAR", {0, 0, 0});
    w.end_block();
    // Too large for 16 bits, so the definition is right only if the whole offset is added to the
    // start of the blocks.
    w.blocks[far_away].offset = 0x123456;
    uint16_t hatch = w.begin_block("*X1", {0, 0, 0});
    w.end_block();
    uint16_t gone = w.begin_block("OLD", {0, 0, 0}, 0x80);
    w.end_block();
    w.styles.clear();
    w.add_style("S1", "romans.shx");
    w.add_style("S2", "my.font.shx");
    w.add_style("S3", "TXT");
    ASSERT_TRUE(open(w));

    ASSERT_EQ(tables.block_count, 4);
    EXPECT_STREQ(tables.blocks[door].name, "DOOR");
    EXPECT_EQ(tables.blocks[door].definition, w.layout.block_definitions[door]);
    EXPECT_EQ(tables.blocks[far_away].definition, w.layout.blocks_start + 0x123456u);
    EXPECT_STREQ(tables.blocks[hatch].name, "*X1");
    // A purged block keeps its slot with the first letter of its name replaced by an asterisk, and
    // its flags are cleared.
    EXPECT_STREQ(tables.blocks[gone].name, "*LD");
    EXPECT_EQ(tables.blocks[gone].flags, 0);
    // DOOR and FAR; the two names that begin with an asterisk are left out.
    EXPECT_EQ(tables.named_block_count, 2);

    ASSERT_EQ(render_tables.style_count, 3);
    // Font names are put in capitals and lose only their last extension, so "my.font.shx" keeps
    // its inner dot and "TXT" is unchanged.
    EXPECT_STREQ(render_tables.styles[0].font_name, "ROMANS");
    EXPECT_STREQ(render_tables.styles[1].font_name, "MY.FONT");
    EXPECT_STREQ(render_tables.styles[2].font_name, "TXT");
    EXPECT_EQ(render_tables.styles[0].values[1], 1.0);  // width factor, in file order
    EXPECT_EQ(render_tables.styles[0].loaded, 0);
    EXPECT_EQ(checked_style(3), 0);
}

TEST_F(Tables, ShortFileLeavesZeros) {
    DwgWriter w("AC1006");
    // Layer 0 comes first, so L0 is record 1 and L1 is record 2, the one that is cut.
    for (int i = 0; i < 4; ++i) w.add_layer("L" + std::to_string(i), 3);
    std::vector<uint8_t> bytes = w.build();
    // Cut the file inside the record of layer 2.
    bytes.resize(w.layout.layer_table + 2 * w.layer_record_size + 10);
    ASSERT_TRUE(open_bytes(bytes));
    // The count stays at five although only two whole layer records are left.
    ASSERT_EQ(tables.layer_count, 5);
    EXPECT_EQ(tables.layers[1].visible, 1);
    EXPECT_EQ(tables.layers[1].colour, 10);
    EXPECT_STREQ(tables.layers[2].name, "L1");  // the name came, the colour did not
    EXPECT_EQ(tables.layers[2].colour, 7);      // colour 0 read as zero, mapped
    for (int i = 3; i < 5; ++i) {
        EXPECT_STREQ(tables.layers[i].name, "");
        EXPECT_EQ(tables.layers[i].linetype, 0);
    }
    // Record 0 is continuous whatever the file holds, so the cut cannot empty it.
    EXPECT_EQ(render_tables.linetypes[0].dash_count, 1);
    for (uint16_t i = 1; i < render_tables.linetype_count; ++i)
        EXPECT_EQ(render_tables.linetypes[i].dash_count, 0);
}

}  // namespace
}  // namespace virda::test

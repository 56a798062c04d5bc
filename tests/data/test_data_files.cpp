// The data files the program ships: the device catalogue and the two menu fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace virda {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they index into the result.
std::vector<uint8_t> read_data_file(const char* name) {
    std::ifstream in(std::string(VIRDA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first, and the cast restores the sign: 0x9D, 0xFF gives 0xFF9D, which is -99. There is
// no bounds check, so at + 1 must lie within b.
int i16_at(const std::vector<uint8_t>& b, size_t at) {
    return int16_t(b[at] | b[at + 1] << 8);
}

TEST(DataFiles, DeviceCatalogueHoldsTheKitsDisplaysAndInputs) {
    const std::vector<uint8_t> dev = read_data_file("VIRDA.DEV");
    // Two tables of 43-byte records lie back to back: 57 slots take 2451 bytes and 11 slots take
    // 473. The test stops here on any other size, as the fixed offsets below depend on it.
    ASSERT_EQ(dev.size(), 2451u + 473u);
    struct Expected {
        int id, x, y, colours;
    };
    const Expected displays[] = {{1, 640, 200, 0},    {2, 720, 348, 0},   {3, 640, 350, 16},
                                 {4, 640, 480, 16},   {5, 800, 600, 16},  {6, 1024, 768, 16},
                                 {7, 1280, 1024, 16}, {8, 1920, 1080, 16}};
    const int inputs[] = {-99, -98, -97, -96};
    // Slots from used up to slots must have a zero id, so an entry added to the catalogue without
    // a row here fails the test.
    auto check_table = [&](size_t base, int slots, int used) {
        for (int i = used; i < slots; ++i) EXPECT_EQ(i16_at(dev, base + size_t(i) * 43), 0) << i;
    };
    for (size_t i = 0; i < std::size(displays); ++i) {
        const size_t at = i * 43;
        SCOPED_TRACE(displays[i].id);
        EXPECT_EQ(i16_at(dev, at), displays[i].id);
        EXPECT_NE(dev[at + 2], 0);   // a name
        EXPECT_EQ(dev[at + 36], 0);  // NUL-terminated within its field
        EXPECT_EQ(i16_at(dev, at + 37), displays[i].x);
        EXPECT_EQ(i16_at(dev, at + 39), displays[i].y);
        EXPECT_EQ(i16_at(dev, at + 41), displays[i].colours);
        // The kit's mode for the id matches what the catalogue promises.
        const kit::Mode& m = kit::mode_for_display(displays[i].id);
        EXPECT_EQ(m.width, displays[i].x);
        EXPECT_EQ(m.height, displays[i].y);
        // Zero colours stands for a monochrome display with 1 bit per pixel; 16 colours need 4.
        EXPECT_EQ(m.bits_per_pixel, displays[i].colours ? 4 : 1);
    }
    check_table(0, 57, int(std::size(displays)));
    for (size_t i = 0; i < std::size(inputs); ++i) {
        const size_t at = 2451 + i * 43;
        EXPECT_EQ(i16_at(dev, at), inputs[i]);
        EXPECT_LT(i16_at(dev, at + 41), 0);  // no resolution columns
    }
    check_table(2451, 11, int(std::size(inputs)));
    // The string ends at the first NUL after the first input's id.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dev[2451 + 2])), "Mouse");
}

TEST(DataFiles, MenuFontsLoadAndFitTheirBuffer) {
    struct Case {
        const char* name;
        int height;
    } cases[] = {{"SYSTEM08.FNT", 8}, {"SYSTEM16.FNT", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> font = read_data_file(c.name);
        ASSERT_FALSE(font.empty());
        EXPECT_LE(font.size(), 2200u);
        kit::reset();
        // The viewer reads one 2200-byte block, however long the file is.
        std::vector<uint8_t> block(2200, 0xEE);
        // The 0xEE filler stays behind a font shorter than 2200 bytes, so the load must cope with
        // trailing bytes that are not zero.
        std::copy(font.begin(), font.end(), block.begin());
        ASSERT_TRUE(kit::use_font(block.data(), block.size()));
        EXPECT_EQ(kit::font_height(), c.height);
        for (int ch = 32; ch <= 126; ++ch) EXPECT_GT(kit::char_width(ch), 0) << ch;
        // The same font must also load at its exact length, without the filler.
        EXPECT_TRUE(kit::use_font(font.data(), font.size()));
    }
    kit::reset();
}

}  // namespace
}  // namespace virda

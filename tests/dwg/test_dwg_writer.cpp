// The test drawing writer: its bytes are what the reader's tests claim a file holds, so the
// header fields, table records and entity records must land exactly where the format puts them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "support/dwg_writer.h"

namespace virda::test {
namespace {

namespace off = header_offset;

std::vector<uint8_t> f64_bytes(double d) {
    std::vector<uint8_t> b;
    put_f64(b, d);
    return b;
}
std::vector<uint8_t> u32_bytes(uint32_t v) {
    std::vector<uint8_t> b;
    put_u32(b, v);
    return b;
}
std::vector<uint8_t> slice(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return {b.begin() + long(at), b.begin() + long(at + n)};
}

TEST(DwgWriter, HeaderValuesLandAtTheirOffsets) {
    DwgWriter w("AC1009");
    HeaderValues& h = w.header;
    h.ext_min = {-1.5, -2.5, -3.5};
    h.ext_max = {10.25, 20.5, 30.75};
    h.view_centre_x = 4.125;
    h.view_centre_y = 5.25;
    h.view_height = 7.5;
    h.ltscale = 2.5;
    h.view_aspect = 1.75;
    h.view_direction = {1, -1, 0.5};
    h.created_day = 2447893;
    h.created_ms = 45000000;
    h.updated_day = 2451545;
    h.updated_ms = 59999;
    h.edit_days = 3;
    h.edit_ms = 7200000;
    h.view_target = {100, 200, 300};
    std::vector<uint8_t> f = w.build();

    struct Case {
        uint32_t at;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0x00, {'A', 'C', '1', '0', '0', '9', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x78, f64_bytes(-1.5)},       {0x80, f64_bytes(-2.5)},      {0x88, f64_bytes(-3.5)},
        {0x90, f64_bytes(10.25)},      {0x98, f64_bytes(20.5)},      {0xA0, f64_bytes(30.75)},
        {0xC8, f64_bytes(4.125)},      {0xD0, f64_bytes(5.25)},      {0xD8, f64_bytes(0)},
        {0xE0, f64_bytes(7.5)},        {0x132, f64_bytes(2.5)},      {0x15C, f64_bytes(1.75)},
        {0x239, f64_bytes(1)},         {0x241, f64_bytes(-1)},       {0x249, f64_bytes(0.5)},
        {0x31F, u32_bytes(2447893)},   {0x323, u32_bytes(45000000)}, {0x327, u32_bytes(2451545)},
        {0x32B, u32_bytes(59999)},     {0x32F, u32_bytes(3)},        {0x333, u32_bytes(7200000)},
        {0x443, f64_bytes(100)},       {0x44B, f64_bytes(200)},      {0x453, f64_bytes(300)},
        {0x20, u32_bytes(0)},          {0x28, u32_bytes(0)},
    };
    for (const Case& c : cases) EXPECT_EQ(slice(f, c.at, c.bytes.size()), c.bytes) << "at 0x" << std::hex << c.at;

    // Everything else below the entity section is zero.
    std::vector<bool> used(w.entities_start, false);
    for (uint32_t i = 0; i < 0x78; ++i) used[i] = true;
    for (const Case& c : cases)
        for (size_t i = 0; i < c.bytes.size(); ++i) used[c.at + i] = true;
    for (uint32_t i = 0; i < w.entities_start; ++i)
        if (!used[i]) {
            ASSERT_EQ(f[i], 0) << "at 0x" << std::hex << i;
        }
}

TEST(DwgWriter, ViewTargetOnlyInLaterVersions) {
    for (const char* v : {"AC1002", "AC1003", "AC1004"}) {
        DwgWriter w(v);
        w.header.view_target = {9, 9, 9};
        std::vector<uint8_t> f = w.build();
        // 0x443 lies beyond the header of these versions: entities start below it.
        ASSERT_LT(w.entities_start, 0x443u) << v;
        EXPECT_EQ(f.size(), w.layout.file_size) << v;
    }
    DwgWriter w("AC1006");
    w.header.view_target = {9, 8, 7};
    std::vector<uint8_t> f = w.build();
    EXPECT_EQ(get_f64(f, 0x443), 9);
    EXPECT_EQ(get_f64(f, 0x453), 7);
}

TEST(DwgWriter, EmptyDrawingSectionsAndDescriptors) {
    DwgWriter w("AC1006");
    std::vector<uint8_t> f = w.build();
    uint32_t es = get_u32(f, off::ENTITIES_START), ee = get_u32(f, off::ENTITIES_END);
    EXPECT_EQ(es, 1298u);
    EXPECT_EQ(ee, es);
    // Tables follow the entities, the block table first (and empty).
    struct Table {
        uint32_t at;
        uint16_t size, count;
        uint32_t start;
    } tables[] = {
        {off::BLOCK_TABLE, 37, 0, ee},
        {off::LAYER_TABLE, 37, 1, ee},
        {off::STYLE_TABLE, 194, 1, ee + 37},
        {off::LINETYPE_TABLE, 187, 1, ee + 37 + 194},
        {off::VIEW_TABLE, 149, 0, ee + 37 + 194 + 187},
    };
    for (const Table& t : tables) {
        EXPECT_EQ(get_u16(f, t.at), t.size) << t.at;
        EXPECT_EQ(get_u16(f, t.at + 2), t.count) << t.at;
        EXPECT_EQ(get_u16(f, t.at + 4), 0) << t.at;
        EXPECT_EQ(get_u32(f, t.at + 6), t.start) << t.at;
    }
    uint32_t bs = get_u32(f, off::BLOCKS_START);
    EXPECT_EQ(bs, ee + 37 + 194 + 187);
    EXPECT_EQ(get_u32(f, off::EXTRAS_START), bs);
    EXPECT_EQ(f.size(), bs);
}

}  // namespace
}  // namespace virda::test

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

// Builds small drawings in memory with DwgWriter and compares what build() returns with bytes put
// together by hand or read from real drawings. Each test sets header fields, adds records, calls
// build() and only then reads w.layout and w.entities_start, because the section positions depend
// on the version and on what was added. The put_ helpers assemble most expected bytes, and slice
// cuts the matching stretch out of the result. Versions differ in header length, point layout and
// record size, so every writer is made for a named version. Comparisons with real drawings are
// skipped where the corpus is not present.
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
// The caller must make sure that at + n does not pass the end of b: the iterators are not checked.
// The casts are there because iterator offsets are signed while the positions are not.
std::vector<uint8_t> slice(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return {b.begin() + long(at), b.begin() + long(at + n)};
}

// The nonzero values differ from one another, so two fields written in each other's place cannot
// pass.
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
        // The offsets are literal numbers instead of the header_offset constants, so a wrong
        // constant cannot agree with itself. The zero entries at 0x20 and 0x28 need their own rows
        // because they lie below 0x78, where the scan for stray bytes does not look.
        uint32_t at;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0x00, {'A', 'C', '1', '0', '0', '9', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x78, f64_bytes(-1.5)},
        {0x80, f64_bytes(-2.5)},
        {0x88, f64_bytes(-3.5)},
        {0x90, f64_bytes(10.25)},
        {0x98, f64_bytes(20.5)},
        {0xA0, f64_bytes(30.75)},
        {0xC8, f64_bytes(4.125)},
        {0xD0, f64_bytes(5.25)},
        {0xD8, f64_bytes(0)},
        {0xE0, f64_bytes(7.5)},
        {0x132, f64_bytes(2.5)},
        {0x15C, f64_bytes(1.75)},
        {0x239, f64_bytes(1)},
        {0x241, f64_bytes(-1)},
        {0x249, f64_bytes(0.5)},
        {0x31F, u32_bytes(2447893)},
        {0x323, u32_bytes(45000000)},
        {0x327, u32_bytes(2451545)},
        {0x32B, u32_bytes(59999)},
        {0x32F, u32_bytes(3)},
        {0x333, u32_bytes(7200000)},
        {0x443, f64_bytes(100)},
        {0x44B, f64_bytes(200)},
        {0x453, f64_bytes(300)},
        {0x20, u32_bytes(0)},
        {0x28, u32_bytes(0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slice(f, c.at, c.bytes.size()), c.bytes) << "at 0x" << std::hex << c.at;

    // Everything else below the entity section is zero.
    std::vector<bool> used(w.entities_start, false);
    // The first 0x78 bytes are exempt: section offsets and table descriptors lie there, and these
    // are not zero even in an empty drawing.
    for (uint32_t i = 0; i < 0x78; ++i) used[i] = true;
    for (const Case& c : cases)
        for (size_t i = 0; i < c.bytes.size(); ++i) used[c.at + i] = true;
    for (uint32_t i = 0; i < w.entities_start; ++i)
        if (!used[i]) {
            // ASSERT ends the test at the first stray byte; a field written at a wrong place would
            // otherwise report each of its bytes.
            ASSERT_EQ(f[i], 0) << "at 0x" << std::hex << i;
        }
}

// A view target is set for versions whose header has no room for it; the writer must leave it out
// instead of writing into the entity section.
TEST(DwgWriter, ViewTargetOnlyInLaterVersions) {
    for (const char* v : {"AC1002", "AC1003", "AC1004"}) {
        DwgWriter w(v);
        w.header.view_target = {9, 9, 9};
        std::vector<uint8_t> f = w.build();
        // 0x443 lies beyond the header of these versions: entities start below it.
        ASSERT_LT(w.entities_start, 0x443u) << v;
        // The size has to be what the layout worked out, so the unused target has not lengthened
        // the file either.
        EXPECT_EQ(f.size(), w.layout.file_size) << v;
    }
    DwgWriter w("AC1006");
    w.header.view_target = {9, 8, 7};
    std::vector<uint8_t> f = w.build();
    // In AC1006 the three doubles take 0x443 to 0x45A, that is 1091 to 1114, well below the
    // entities at 1298. The third one starts 16 bytes after the first, at 0x453.
    EXPECT_EQ(get_f64(f, 0x443), 9);
    EXPECT_EQ(get_f64(f, 0x453), 7);
}

// With nothing added, the drawing still has one layer, one style and one linetype record, while
// the block and view tables are empty. An empty section has the same start as whatever comes next.
TEST(DwgWriter, EmptyDrawingSectionsAndDescriptors) {
    DwgWriter w("AC1006");
    std::vector<uint8_t> f = w.build();
    uint32_t es = get_u32(f, off::ENTITIES_START), ee = get_u32(f, off::ENTITIES_END);
    EXPECT_EQ(es, 1298u);
    EXPECT_EQ(ee, es);
    // Tables follow the entities, the block table first (and empty).
    struct Table {
        // at is the place of a ten-byte descriptor in the header: record size, record count, a
        // zero word, then the 32-bit start of the table. size is the length of one record, not of
        // the table, so it is filled in even where count is 0.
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
    // Each start is the previous one plus size times count. From ee = 1298: blocks and layers both
    // at 1298, styles at 1335, linetypes at 1529, views at 1716.
    for (const Table& t : tables) {
        EXPECT_EQ(get_u16(f, t.at), t.size) << t.at;
        EXPECT_EQ(get_u16(f, t.at + 2), t.count) << t.at;
        EXPECT_EQ(get_u16(f, t.at + 4), 0) << t.at;
        EXPECT_EQ(get_u32(f, t.at + 6), t.start) << t.at;
    }
    // No views, block definitions or extras take up space, so both sections start at 1716, which
    // is also the file's length.
    uint32_t bs = get_u32(f, off::BLOCKS_START);
    EXPECT_EQ(bs, ee + 37 + 194 + 187);
    EXPECT_EQ(get_u32(f, off::EXTRAS_START), bs);
    EXPECT_EQ(f.size(), bs);
}

// A file that cannot be opened gives an empty vector, not a failure; callers take empty as the
// sign to skip their test.
std::vector<uint8_t> read_corpus(const std::string& rel) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text mode.
    std::ifstream f(std::string(VIRDA_CORPUS_DIR) + "/dwg/" + rel, std::ios::binary);
    if (!f) return {};
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A real AC1006 drawing of one line from (0,0) to (1,1): the writer, given the same values,
// reproduces its header fields, its entity and its tables byte for byte.
TEST(DwgWriter, MatchesARealDrawingOfOneLine) {
    std::vector<uint8_t> real =
        read_corpus("michal-josef-spacek__CAD-Format-DWG-AC1006/t/data/entity/line/LINE1.DWG");
    if (real.empty()) GTEST_SKIP() << "corpus drawing not present";
    DwgWriter w("AC1006");
    HeaderValues& h = w.header;
    h.ext_min = {0, 0, 0};
    h.ext_max = {1, 1, 0};
    h.view_centre_x = 7.219029970136519;
    h.view_centre_y = 4.5;
    h.view_height = 10.456884598976108;
    h.ltscale = 1;
    h.view_aspect = 1.380722891566265;
    h.view_direction = {0, 0, 1};
    // The dates agree with one another: 84093070 - 84085540 is the 7530 ms of editing time set
    // below.
    h.created_day = 2459509, h.created_ms = 84085540;
    h.updated_day = 2459509, h.updated_ms = 84093070;
    h.edit_days = 0, h.edit_ms = 7530;
    // The linetype record is among the bytes compared, and the real file has 0x40 in its flags, so
    // the default record is adjusted before building.
    w.linetypes[0].flags = 0x40;
    // Giving the elevation, even as 0, selects the 2D form: 8 bytes of header and four doubles, 40
    // in all. Without it the record would have 56 bytes and every table after it would be shifted.
    w.line({0, 0, 0}, {1, 1, 0}, {.elevation = 0.0});
    std::vector<uint8_t> f = w.build();

    // Only these stretches are compared; the real file may hold anything elsewhere. The 50 bytes
    // at 0x2C are five table descriptors of ten bytes, and the 24 at DATE_CREATED are six 32-bit
    // numbers: created, updated and editing time. The tables follow the line at 1298 + 40 = 1338.
    struct Range {
        uint32_t at, n;
    } ranges[] = {
        {0x00, 6},
        {0x14, 8},
        {0x2C, 50},  // the sections after the tables differ
        {off::EXT_MIN, 48},
        {off::VIEW_CENTRE, 16},
        {off::VIEW_HEIGHT, 8},
        {off::LTSCALE, 8},
        {off::VIEW_ASPECT, 8},
        {off::VIEW_DIRECTION, 24},
        {off::DATE_CREATED, 24},
        {off::VIEW_TARGET, 24},
        // the line, then the block (none), layer, style and linetype records
        {1298, 40},
        {1338, 37 + 194 + 187},
    };
    for (const Range& r : ranges)
        EXPECT_EQ(slice(f, r.at, r.n), slice(real, r.at, r.n)) << "at " << r.at;
}

// Entity records, byte for byte (after the 8-byte header only the named fields follow).
TEST(DwgWriter, EntityRecords) {
    // The length in the third and fourth bytes of head counts the header too, so here it is 8 plus
    // 8 for each double. Bits in flags announce the common fields before the body, 4 for elevation
    // and 8 for thickness; bits in opts announce optional parts of the body and mean something
    // else for each type.
    struct Case {
        const char* what;
        const char* version;
        void (*add)(DwgWriter&);
        std::vector<uint8_t> head;    // type, flags, length, layer, opts, opts2
        std::vector<double> doubles;  // the f64 values that follow, in order
    } cases[] = {
        {"3D line of AC1009 without elevation",
         "AC1009",
         [](DwgWriter& w) {
             w.line({1, 2, 3}, {4, 5, 6});
         },
         {1, 0, 56, 0, 0, 0, 0, 0},
         {1, 2, 3, 4, 5, 6}},
        {"AC1009 line with elevation: 2D points, no field",
         "AC1009",
         [](DwgWriter& w) {
             // From the 3D versions on, the elevation only sets flag 4 and drops z from the
             // points: neither the 9 nor the 3 and 6 appears in the record. Compare the AC1003
             // circle below, where the elevation is written as a field.
             w.line({1, 2, 3}, {4, 5, 6}, {.layer = 2, .elevation = 9.0});
         },
         {1, 4, 40, 0, 2, 0, 0, 0},
         {1, 2, 4, 5}},
        {"AC1003 line: 2D points",
         "AC1003",
         [](DwgWriter& w) {
             // Before the 3D versions a line has no z even without an elevation, so 3 and 6 are
             // dropped and no flag tells of it.
             w.line({1, 2, 3}, {4, 5, 6});
         },
         {1, 0, 40, 0, 0, 0, 0, 0},
         {1, 2, 4, 5}},
        {"AC1003 circle with elevation and thickness",
         "AC1003",
         [](DwgWriter& w) {
             // Flags 4 and 8 add up to 0x0C, and their fields come before the centre and radius: 8
             // + 2 * 8 + 3 * 8 = 48 bytes.
             w.circle({1, 2, 0}, 3, {.elevation = 7.0, .thickness = 8.0});
         },
         {3, 0x0C, 48, 0, 0, 0, 0, 0},
         {7, 8, 1, 2, 3}},
        {"arc with extrusion",
         "AC1009",
         [](DwgWriter& w) {
             // The extrusion is announced by opts2 staying 0 and opts bit 0 set, and its three
             // doubles come after the arc's own five, giving 8 + 8 * 8 = 72 bytes.
             w.arc({1, 2, 0}, 3, 0.5, 1.5, {.extrusion = Vec3{0, 0, -1}});
         },
         {8, 0, 72, 0, 0, 0, 1, 0},
         {1, 2, 3, 0.5, 1.5, 0, 0, -1}},
        {"solid",
         "AC1006",
         [](DwgWriter& w) {
             w.solid({1, 2, 0}, {3, 4, 0}, {5, 6, 0}, {7, 8, 0});
         },
         {11, 0, 72, 0, 0, 0, 0, 0},
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"trace",
         "AC1006",
         [](DwgWriter& w) {
             w.trace({1, 2, 0}, {3, 4, 0}, {5, 6, 0}, {7, 8, 0});
         },
         {9, 0, 72, 0, 0, 0, 0, 0},
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"AC1003 3D face: z only for corners off the elevation",
         "AC1003",
         [](DwgWriter& w) {
             // Corners 2 and 4 have z 9, so opts has bits 1 and 3 set, 0x0A. Each z follows its
             // own corner's x and y: ten doubles, 88 bytes.
             w.face3d({1, 2, 0}, {3, 4, 9}, {5, 6, 0}, {7, 8, 9});
         },
         {22, 0, 88, 0, 0, 0, 0x0A, 0},
         {1, 2, 3, 4, 9, 5, 6, 7, 8, 9}},
        {"AC1009 3D line: z for every corner",
         "AC1009",
         [](DwgWriter& w) {
             // Both z values are 0 and are written all the same, with opts 0: in this version no
             // bit tells whether a corner has one.
             w.line3d({1, 2, 0}, {3, 4, 0});
         },
         {21, 0, 56, 0, 0, 0, 0, 0},
         {1, 2, 0, 3, 4, 0}},
        {"vertex with widths and bulge",
         "AC1006",
         [](DwgWriter& w) {
             // The vertex uses opts bits 0, 1 and 2 for start width, end width and bulge, together
             // 7. The polyline below has the same two widths in bits 1 and 2, hence 6.
             w.vertex({1, 2, 0}, {.start_width = 0.5, .end_width = 0.25, .bulge = 1});
         },
         {20, 0, 48, 0, 0, 0, 7, 0},
         {1, 2, 0.5, 0.25, 1}},
        {"polyline with default widths",
         "AC1006",
         [](DwgWriter& w) { w.polyline({.start_width = 0.5, .end_width = 0.25}); },
         {19, 0, 24, 0, 0, 0, 6, 0},
         {0.5, 0.25}},
    };
    for (const Case& c : cases) {
        DwgWriter w(c.version);
        c.add(w);
        std::vector<uint8_t> f = w.build();
        std::vector<uint8_t> want = c.head;
        for (double d : c.doubles) put_f64(want, d);
        // The section holds this one record, so its size must equal the record's; comparing the
        // slice alone would not notice extra bytes at the end.
        EXPECT_EQ(w.layout.entities_end - w.layout.entities_start, want.size()) << c.what;
        EXPECT_EQ(slice(f, w.entities_start, want.size()), want) << c.what;
    }
}

// These bodies mix bytes, words, texts and doubles, so the expected record is filled by a function
// instead of a list of doubles. An erased record keeps its whole body and only gets bit 7 in its
// type: a point, 2, becomes 0x82.
TEST(DwgWriter, RecordsWithMixedFields) {
    struct Case {
        const char* what;
        const char* version;
        void (*add)(DwgWriter&);
        std::vector<uint8_t> want;
    };
    // fill gets the vector with the head already in it, so it must append; the resize calls in the
    // dimension cases are therefore relative to b.size().
    auto bytes = [](std::initializer_list<uint8_t> head, auto fill) {
        std::vector<uint8_t> b(head);
        fill(b);
        return b;
    };
    Case cases[] = {
        {"insert with scales, rotation and a 3 x 2 array", "AC1006",
         [](DwgWriter& w) {
             // opts 0xF5 has one bit for each of the six optional values, and only those are
             // written. The colour, flag 1, is the byte 5 right after the header: 8 + 1 + 2 + 16 +
             // 16 + 4 + 16 = 63 bytes.
             w.insert(3, {1, 2, 0},
                      {.x_scale = 2,
                       .rotation = 0.5,
                       .columns = 3,
                       .rows = 2,
                       .column_spacing = 4,
                       .row_spacing = 5},
                      {.layer = 1, .colour = 5});
         },
         bytes({14, 1, 63, 0, 1, 0, 0xF5, 0, 5},
               [](std::vector<uint8_t>& b) {
                   put_u16(b, 3), put_f64(b, 1), put_f64(b, 2), put_f64(b, 2), put_f64(b, 0.5);
                   put_u16(b, 3), put_u16(b, 2), put_f64(b, 4), put_f64(b, 5);
               })},
        {"insert with columns only, attributes following", "AC1006",
         [](DwgWriter& w) {
             // Rows and row spacing are left at their defaults and take no bytes, so opts is 0x50.
             // The attributes that follow are announced in flags, 0x80, not in opts.
             w.insert(0, {1, 2, 0}, {.columns = 2, .column_spacing = 4, .attributes_follow = true});
         },
         bytes({14, 0x80, 36, 0, 0, 0, 0x50, 0},
               [](std::vector<uint8_t>& b) {
                   put_u16(b, 0), put_f64(b, 1), put_f64(b, 2), put_u16(b, 2), put_f64(b, 4);
               })},
        {"text with rotation, style and handle", "AC1009",
         [](DwgWriter& w) {
             // Flags 2 and 0x20 stand for linetype and handle. The handle is a length byte and its
             // bytes, here 2, 7, 8. A text takes two bytes more than its characters, so the length
             // is 8 + 2 + 3 + 24 + 4 + 8 + 1 = 50.
             w.text({1, 2, 0}, 0.5, "AB", {.rotation = 1, .style = 2},
                    {.linetype = 255, .handle = std::vector<uint8_t>{7, 8}});
         },
         // "AC1009" linetypes are words: by block is 0x7FFE.
         bytes({7, 0x22, 50, 0, 0, 0, 0x09, 0, 0xFE, 0x7F, 2, 7, 8},
               [](std::vector<uint8_t>& b) {
                   put_f64(b, 1), put_f64(b, 2), put_f64(b, 0.5), put_text(b, "AB"), put_f64(b, 1),
                       put_u8(b, 2);
               })},
        {"shape with rotation", "AC1006",
         [](DwgWriter& w) {
             w.shape({1, 2, 0}, 3, 65, 0.25, 1);
         },
         bytes({4, 0, 42, 0, 0, 0, 1, 0},
               [](std::vector<uint8_t>& b) {
                   put_f64(b, 1), put_f64(b, 2), put_f64(b, 3), put_u8(b, 65), put_f64(b, 0.25),
                       put_u8(b, 1);
               })},
        {"attribute definition: three texts, flags, style", "AC1006",
         [](DwgWriter& w) {
             // The attribute flags come right after the three texts; only the style, the last
             // byte, has a bit in opts, 0x10.
             w.attdef({1, 2, 0}, 0.5, "V", "P?", "TAG", {.attribute_flags = 1, .style = 3});
         },
         bytes({15, 0, 46, 0, 0, 0, 0x10, 0},
               [](std::vector<uint8_t>& b) {
                   put_f64(b, 1), put_f64(b, 2), put_f64(b, 0.5);
                   put_text(b, "V"), put_text(b, "P?"), put_text(b, "TAG"), put_u8(b, 1),
                       put_u8(b, 3);
               })},
        {"attribute: value, tag, flags, rotation", "AC1006",
         [](DwgWriter& w) {
             // The attribute flags are written even when 0, so the rotation after them is found at
             // a fixed distance from the tag. Rotation is bit 1 here but bit 0 in a text.
             w.attrib({1, 2, 0}, 0.5, "42", "NO", {.rotation = 2});
         },
         bytes({16, 0, 49, 0, 0, 0, 0x02, 0},
               [](std::vector<uint8_t>& b) {
                   put_f64(b, 1), put_f64(b, 2), put_f64(b, 0.5);
                   put_text(b, "42"), put_text(b, "NO"), put_u8(b, 0), put_f64(b, 2);
               })},
        {"AC1006 dimension: 40 fixed bytes, insertion, x scale", "AC1006",
         [](DwgWriter& w) {
             w.dimension(2, {.insertion = Vec3{1, 2, 0}, .x_scale = 3});
         },
         bytes({23, 0, 74, 0, 0, 0, 1, 2},
               [](std::vector<uint8_t>& b) {
                   // The fixed part is 40 zero bytes because the case sets none of its points.
                   // With the block index, insertion and scale: 8 + 2 + 40 + 16 + 8 = 74.
                   put_u16(b, 2), b.resize(b.size() + 40, 0), put_f64(b, 1), put_f64(b, 2),
                       put_f64(b, 3);
               })},
        {"AC1004 dimension: 32 fixed bytes, text", "AC1004",
         [](DwgWriter& w) { w.dimension(1, {.text = std::string("12")}); },
         bytes({23, 0, 46, 0, 0, 0, 4, 0},
               [](std::vector<uint8_t>& b) {
                   put_u16(b, 1), b.resize(b.size() + 32, 0), put_text(b, "12");
               })},
        {"mesh vertex carries only its flags", "AC1006",
         [](DwgWriter& w) {
             // The start width of 3 must not be written for a mesh vertex: the record ends after
             // x, y and the flags byte, 25 bytes.
             w.vertex({1, 2, 0}, {.start_width = 3, .flags = 0x40, .mesh = true});
         },
         bytes({20, 0, 25, 0, 0, 0, 8, 0},
               [](std::vector<uint8_t>& b) { put_f64(b, 1), put_f64(b, 2), put_u8(b, 0x40); })},
        {"mesh polyline with counts", "AC1006",
         [](DwgWriter& w) { w.polyline({.flags = 0x31, .m_count = 3, .n_count = 4}); },
         bytes({19, 0, 13, 0, 0, 0, 0x11, 0, 0x31, 3, 0, 4, 0}, [](std::vector<uint8_t>&) {})},
        {"end of sequence",
         "AC1006",
         [](DwgWriter& w) { w.end_sequence({.layer = 3}); },
         {17, 0, 12, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"erased point of AC1003", "AC1003", [](DwgWriter& w) { w.point({1, 2, 0}).erased = true; },
         bytes({0x82, 0, 24, 0, 0, 0, 0, 0},
               [](std::vector<uint8_t>& b) { put_f64(b, 1), put_f64(b, 2); })},
    };
    for (const Case& c : cases) {
        DwgWriter w(c.version);
        c.add(w);
        std::vector<uint8_t> f = w.build();
        EXPECT_EQ(w.layout.entities_end - w.layout.entities_start, c.want.size()) << c.what;
        EXPECT_EQ(slice(f, w.entities_start, c.want.size()), c.want) << c.what;
    }
}

TEST(DwgWriter, TableRecords) {
    DwgWriter w("AC1006");
    w.add_layer("WALLS", -3, 1, 1);
    w.add_linetype("DASHED", {0.5, -0.25}, "__ __");
    w.add_style("ROMAN", "romans.shx", 2.5, 0.75);
    uint16_t b = w.begin_block("DOOR", {1, 2, 0}, 0x40);
    w.end_block();
    std::vector<uint8_t> f = w.build();
    ASSERT_EQ(b, 0);
    const auto& L = w.layout;

    // Second layer: flags, name, colour (negative: off), linetype.
    std::vector<uint8_t> layer;
    // The expected record is the second one, at 37, since the writer's own layer comes first. Its
    // fields fill it exactly: 1 + 32 + 2 + 2. The negative colour is stored in two's complement,
    // -3 as 0xFFFD.
    put_u8(layer, 1), put_fixed(layer, "WALLS", 32), put_u16(layer, uint16_t(-3)),
        put_u16(layer, 1);
    EXPECT_EQ(slice(f, L.layer_table + 37, 37), layer);

    std::vector<uint8_t> lt;
    put_u8(lt, 0), put_fixed(lt, "DASHED", 32), put_fixed(lt, "__ __", 48), put_u8(lt, 'A'),
        put_u8(lt, 2);
    // The pattern length comes first and counts gaps by their size: 0.5 + 0.25 = 0.75. The dashes
    // follow with their signs, and the unused slots up to 187 bytes stay zero.
    put_f64(lt, 0.75), put_f64(lt, 0.5), put_f64(lt, -0.25);
    lt.resize(187, 0);
    EXPECT_EQ(slice(f, L.linetype_table + 187, 187), lt);

    std::vector<uint8_t> st;
    put_u8(st, 0), put_fixed(st, "ROMAN", 32), put_f64(st, 2.5), put_f64(st, 0.75), put_f64(st, 0);
    // The 0.2 is not passed to add_style; the writer puts it there by itself.
    put_u8(st, 0), put_f64(st, 0.2), put_fixed(st, "romans.shx", 32);
    st.resize(194, 0);
    EXPECT_EQ(slice(f, L.style_table + 194, 194), st);

    // The block record lies at entities_end; its 24-bit offset leads to the block header.
    EXPECT_EQ(L.block_table, L.entities_end);
    std::vector<uint8_t> blk;
    // The block's flags go into its table record, not into the block header below. The offset is 0
    // because this definition is the first in its section.
    put_u8(blk, 0x40), put_fixed(blk, "DOOR", 32), put_u16(blk, 0), put_u8(blk, 0), put_u8(blk, 0);
    EXPECT_EQ(slice(f, L.block_table, 37), blk);
    std::vector<uint8_t> def = {12, 0, 24, 0, 0, 0, 0, 0};
    put_f64(def, 1), put_f64(def, 2);
    for (uint8_t x : {13, 0, 8, 0, 0, 0, 0, 0}) def.push_back(x);
    EXPECT_EQ(slice(f, L.blocks_start, def.size()), def);
    EXPECT_EQ(f.size(), L.blocks_start + def.size());
}

TEST(DwgWriter, BlockOffsetsAreRelativeAndTwentyFourBits) {
    DwgWriter w("AC1009");
    w.begin_block("A", {0, 0, 0});
    for (int i = 0; i < 2000; ++i) w.point({double(i), 0, 0});  // 32 bytes each
    w.end_block();
    w.begin_block("B", {0, 0, 0});
    w.end_block();
    // Replaces the offset the writer would work out, so that all three bytes are nonzero and
    // different; the real offset of the second block, 64032, would leave the highest byte at 0.
    w.blocks[0].offset = 0x123456;
    std::vector<uint8_t> f = w.build();
    uint32_t rec = w.layout.block_table;
    uint32_t second = w.layout.block_definitions[1] - w.layout.blocks_start;
    // Block header 24 bytes, 2000 points of 32, end of block 8.
    EXPECT_EQ(second, 24u + 2000 * 32 + 8);
    // "AC1009" records have the 0xFFFF field between the name and the offset.
    EXPECT_EQ(f[rec + 33] | f[rec + 34] << 8, 0xFFFF);
    EXPECT_EQ(f[rec + 35] | f[rec + 36] << 8 | f[rec + 37] << 16, 0x123456);
    // Records are 45 bytes long in this version, so the second one starts at rec + 45. Its offset
    // was not replaced and must count from blocks_start, not from the start of the file.
    EXPECT_EQ(uint32_t(f[rec + 45 + 35] | f[rec + 45 + 36] << 8 | f[rec + 45 + 37] << 16), second);
}

// Jumps: the target goes into layer (low 16 bits) and opts (high 8); relative ones set
// opts2 bit 7 and count from extras_start.
TEST(DwgWriter, JumpsAndExtras) {
    DwgWriter w("AC1006");
    // The label is used before it is given to any record, so targets can only be filled in at
    // build(). The circle becomes the first of the extras, which makes the relative target 0 and
    // leaves only the 0x80 in the record.
    w.jump_to("far", true);
    w.line({0, 0, 0}, {1, 0, 0}).label = "back";
    w.begin_extras();
    w.circle({0, 0, 0}, 1).label = "far";
    w.jump_to("back");
    w.end_extras();
    // After end_extras records go to the entity section again, so this jump is the last one there
    // and not in the extras.
    w.jump_to_offset(0x0A0B0C);
    std::vector<uint8_t> f = w.build();
    const auto& L = w.layout;
    uint32_t es = L.entities_start;
    EXPECT_EQ(slice(f, es, 8), (std::vector<uint8_t>{18, 0, 8, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(w.offset_of("far"), L.extras_start);
    EXPECT_EQ(w.offset_of("back"), es + 8);
    uint32_t back_jump = L.extras_start + 32;
    // An absolute target: es + 8 is 1306, or 0x51A, so the low word has 0x051A and the high byte
    // 0.
    EXPECT_EQ(get_u16(f, back_jump + 4) | f[back_jump + 6] << 16, int(es + 8));
    EXPECT_EQ(f[back_jump + 7], 0);
    uint32_t last = L.entities_end - 8;
    EXPECT_EQ(slice(f, last, 8), (std::vector<uint8_t>{18, 0, 8, 0, 0x0C, 0x0B, 0x0A, 0}));
    EXPECT_EQ(f.size(), L.extras_start + 32 + 8);
}

// Malformed files: lengths, indexes and header fields can be set to anything.
TEST(DwgWriter, OverridesForMalformedFiles) {
    DwgWriter w("AC1009");
    Entity& e = w.line({0, 0, 0}, {1, 1, 0}, {.layer = 999});
    // Changes only the number in the record. The 56 bytes of the line stay, so the raw record
    // after it is still found at es + 56.
    e.length = 0;
    w.raw(99, {1, 2, 3});
    // Patches change the finished bytes, not the layout: entities_end is wrong in the file while
    // w.layout keeps the real positions.
    w.patch_u32(off::ENTITIES_END, 0xFFFFFFF0);
    // A patch past the end lengthens the file, to 5001 bytes for one byte at 5000.
    w.patch(5000, {0xEE});
    std::vector<uint8_t> f = w.build();
    uint32_t es = w.entities_start;
    EXPECT_EQ(get_u16(f, es + 2), 0);
    EXPECT_EQ(get_u16(f, es + 4), 999);
    EXPECT_EQ(slice(f, es + 56, 11), (std::vector<uint8_t>{99, 0, 11, 0, 0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(get_u32(f, off::ENTITIES_END), 0xFFFFFFF0u);
    ASSERT_EQ(f.size(), 5001u);
    EXPECT_EQ(f[5000], 0xEE);
}

// The AC1009 files AutoCAD wrote keep 32 bytes between the sections and tables.
TEST(DwgWriter, TableGapPlacesTablesAsInRealFiles) {
    std::vector<uint8_t> real =
        read_corpus("michal-josef-spacek__CAD-Format-DWG-AC1009/t/data/entity/line/LINE1.DWG");
    if (real.empty()) GTEST_SKIP() << "corpus drawing not present";
    DwgWriter w("AC1009");
    w.table_gap = 32;
    // The real record ends with two more bytes, which the writer does not make, so they are added
    // to the body by hand. The record is then 8 + 2 + 32 + 2 = 44 bytes long. entities.back() is
    // evaluated after line() has returned, an order C++17 guarantees, so the iterator belongs to
    // the new line.
    w.line({1, 1, 0}, {2, 2, 0}, {.elevation = 0.0, .handle = std::vector<uint8_t>{0x4C}})
        .body.insert(w.entities.back().body.end(), {0xED, 0xBC});
    std::vector<uint8_t> f = w.build();
    EXPECT_EQ(slice(f, 1743, 44), slice(real, 1743, 44));
    // Only the table starts, at + 6 in each descriptor, are compared. A start also depends on the
    // sizes and counts of the tables before it, so a wrong record size shows up as well.
    for (uint32_t at : {off::BLOCK_TABLE, off::LAYER_TABLE, off::STYLE_TABLE, off::LINETYPE_TABLE,
                        off::VIEW_TABLE})
        EXPECT_EQ(get_u32(f, at + 6), get_u32(real, at + 6)) << at;
}

}  // namespace
}  // namespace virda::test

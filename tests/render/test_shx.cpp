#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "test_text_fixture.h"

namespace virda {
namespace {

using test::sb;
using test::ShxWriter;
using Shx = TextTest;

// A text font whose "above" value tells which copy of it was opened.
std::vector<uint8_t> marked_font(uint8_t above) {
    return ShxWriter::text_font("MARK", above).add(65, "A", {0x14, 0}).build();
}

TEST_F(Shx, SearchesCurrentProgramViewportThenAcadDirectory) {
    struct Case {
        const char* name;
        std::vector<const char*> places;  // host paths holding a copy, marked 1, 2, 3, 4
        const char* viewport_dir;
        const char* acad;  // nullptr: not set
        double want_scale;
    };
    const std::vector<Case> cases = {
        {"current first",
         {"c/TXT.SHX", "home/TXT.SHX", "d/DWG/TXT.SHX", "d/FONTS/TXT.SHX"},
         "D:\\DWG",
         "D:\\FONTS",
         1.0},
        {"program directory",
         {nullptr, "home/TXT.SHX", "d/DWG/TXT.SHX"},
         "D:\\DWG",
         nullptr,
         1.0 / 2},
        {"viewport subdirectory",
         {nullptr, nullptr, "d/DWG/TXT.SHX", "d/FONTS/TXT.SHX"},
         "D:\\DWG",
         "D:\\FONTS",
         1.0 / 3},
        {"viewport root", {nullptr, nullptr, "d/TXT.SHX"}, "D:\\", nullptr, 1.0 / 3},
        {"acad", {nullptr, nullptr, nullptr, "d/FONTS/TXT.SHX"}, "D:\\DWG", "D:\\FONTS", 1.0 / 4},
        {"acad with backslash",
         {nullptr, nullptr, nullptr, "d/FONTS/TXT.SHX"},
         "D:\\DWG",
         "D:\\FONTS\\",
         1.0 / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(top + "/c/TXT.SHX");
        std::filesystem::remove_all(top + "/home/TXT.SHX");
        std::filesystem::remove_all(top + "/d");
        std::filesystem::create_directory(top + "/d");
        for (size_t i = 0; i < c.places.size(); ++i) {
            if (c.places[i]) write_file(c.places[i], marked_font(static_cast<uint8_t>(i + 1)));
        }
        std::snprintf(viewport_now().directory, VIEWPORT_DIRECTORY_SIZE, "%s", c.viewport_dir);
        dos::setenv("ACAD", c.acad);
        close_font_files();
        shx.reset();
        styles[0] = StyleRecord{};
        use_font(0, "TXT");
        ASSERT_EQ(open_font(0), 1);
        EXPECT_DOUBLE_EQ(font_scale(0), c.want_scale);
        EXPECT_EQ(shx.loaded_style, 0);
    }
    EXPECT_TRUE(font_messages.empty());
}

TEST_F(Shx, SearchPathsAddOneBackslashWhereNeeded) {
    struct Case {
        const char* viewport_dir;
        const char* acad;
        std::vector<std::string> want;  // the four places
    };
    const std::vector<Case> cases = {
        {"D:\\DWG",
         "D:\\FONTS",
         {"TXT.shx", "Z:\\TXT.shx", "D:\\DWG\\TXT.shx", "D:\\FONTS\\TXT.shx"}},
        {"D:\\", "D:\\FONTS\\", {"TXT.shx", "Z:\\TXT.shx", "D:\\TXT.shx", "D:\\FONTS\\TXT.shx"}},
        {"C:\\A\\B", nullptr, {"TXT.shx", "Z:\\TXT.shx", "C:\\A\\B\\TXT.shx", "C:\\A\\B\\TXT.shx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewport_dir);
        std::snprintf(viewport_now().directory, VIEWPORT_DIRECTORY_SIZE, "%s", c.viewport_dir);
        dos::setenv("ACAD", c.acad);
        for (int place = 0; place < FONT_SEARCH_PLACES; ++place) {
            char path[FONT_PATH_SIZE];
            ASSERT_EQ(font_search_path(place, "TXT", path, sizeof path), 1);
            EXPECT_EQ(path, c.want[place]);
        }
    }
    char tiny[8];
    EXPECT_EQ(font_search_path(2, "TXT", tiny, sizeof tiny), 0);  // does not fit: left out
}

TEST_F(Shx, SixStylesKeepFiveFilesOpenClosedRoundRobin) {
    const char* names[6] = {"F0", "F1", "F2", "F3", "F4", "F5"};
    for (int i = 0; i < 6; ++i) {
        write_file(std::string("c/") + names[i] + ".SHX", marked_font(static_cast<uint8_t>(i + 1)));
        use_font(static_cast<uint8_t>(i), names[i]);
    }
    render_tables.style_count = 6;
    auto open_styles = [&] {
        std::string s;
        for (int i = 0; i < 6; ++i) s += styles[i].font_file ? '1' : '0';
        return s;
    };
    for (uint8_t i = 0; i < 5; ++i) ASSERT_EQ(open_font(i), 1);
    EXPECT_EQ(open_styles(), "111110");
    ASSERT_EQ(open_font(5), 1);
    EXPECT_EQ(open_styles(), "011111");  // the first open file from next_close 0
    EXPECT_EQ(shx.open_font_count, 5);

    // Style 0 again: its index stays in its record, so a changed file is not read again.
    write_file("c/F0.SHX", marked_font(9));
    ASSERT_EQ(open_font(0), 1);
    EXPECT_EQ(open_styles(), "101111");
    EXPECT_DOUBLE_EQ(font_scale(0), 1.0);
    ASSERT_EQ(open_font(1), 1);
    EXPECT_EQ(open_styles(), "110111");
    EXPECT_EQ(shx.open_font_count, 5);
    EXPECT_EQ(dos::open_file_count(), 5);
}

// Found by rendering a drawing whose two styles both name "txt": the second style's texts
// vanished behind "Can't open:".
TEST_F(Shx, TwoStylesNamingOneFontBothOpenIt) {
    write_file("c/SAME.SHX", marked_font(1));
    use_font(0, "SAME");
    use_font(1, "SAME");
    render_tables.style_count = 2;
    EXPECT_EQ(open_font(0), 1);
    EXPECT_EQ(open_font(1), 1);
    EXPECT_TRUE(font_messages.empty());
    EXPECT_NE(styles[0].font_file, nullptr);
    EXPECT_NE(styles[1].font_file, nullptr);
}

TEST_F(Shx, MissingFontIsReportedOncePerStyleAndDrawing) {
    use_font(2, "NOFONT");
    for (int i = 0; i < 3; ++i) draw_text_shapes(1, 0, 0, 0, 10, "ABC", 0, 1, 0, 2);
    ASSERT_EQ(font_messages.size(), 1u);
    EXPECT_EQ(font_messages[0].first, "Can't open:");
    EXPECT_EQ(font_messages[0].second, "NOFONT.SHX");
    EXPECT_EQ(shx.open_font_count, 0);
    EXPECT_LT(styles[2].values[0], 0);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(Shx, IndexSkipsShapeNumbersAbove255AndKeepsLaterOffsets) {
    // A big font's entries (numbers above 255) are left out; the shape after them is still
    // found at its place.
    ShxWriter w = ShxWriter::text_font("BIG", 10);
    w.add(0x8140, "K1", {0x14, 0x14, 0}).add(0x8141, "K2", {0x10, 0}).add(66, "B", {0x10, 0});
    write_file("c/BIG.SHX", w.build());
    use_font(0, "BIG");
    ASSERT_EQ(open_font(0), 1);
    EXPECT_DOUBLE_EQ(font_scale(0), 0.1);
    EXPECT_EQ(shx.is_text_font[0], 1);
    draw_text_shapes(1, 0, 0, 0, 100, "B", 0, 1, 0, 0);  // vector unit 10 px
    EXPECT_EQ(recorded, (std::vector<Seg>{{0, 0, 10, 0}}));
}

TEST_F(Shx, ShapeFileHasUnitScaleAndAFontWithoutAboveIsNotDividedByZero) {
    shape_file({{1, "ONE", {0x10, 0}}});
    ASSERT_EQ(open_font(0), 1);
    EXPECT_DOUBLE_EQ(font_scale(0), 1.0);
    EXPECT_EQ(shx.is_text_font[0], 0);

    write_file("c/ZERO.SHX", ShxWriter::text_font("ZERO", 0).add(65, "A", {0x10, 0}).build());
    use_font(1, "ZERO");
    ASSERT_EQ(open_font(1), 1);
    EXPECT_DOUBLE_EQ(font_scale(1), 1.0);

    // A text font's description need not be the first entry of its index.
    ShxWriter late = ShxWriter::text_font("LATE", 8);
    late.add(65, "A", {0x10, 0});
    std::swap(late.shapes[0], late.shapes[1]);
    late.first = 0;
    write_file("c/LATE.SHX", late.build());
    use_font(2, "LATE");
    ASSERT_EQ(open_font(2), 1);
    EXPECT_DOUBLE_EQ(font_scale(2), 1.0 / 8);
    EXPECT_EQ(shx.is_text_font[2], 1);
}

// A text font with a shape of each kind of code, a subshape, and entries numbered past 255
// (as unicode fonts have them: a real one holds 352 shapes, the highest 57,856) standing
// before the letters, so the letters' places depend on reading those entries right.
ShxWriter rich_font() {
    ShxWriter f = ShxWriter::text_font("RICH", 6, 2);
    for (int i = 0; i < 40; ++i) f.add(static_cast<uint16_t>(0x100 + 7 * i), "", {0x14, 0});
    f.add(57856, "BIG", {0x10, 0x14, 0});
    f.add(65, "A", {0x14, 0x10, 0x1C, 0x02, 0x18, 0x01, 0x40, 0});
    f.add(66, "B", {0x03, 2, 0x04, 3, 0x08, sb(3), sb(-2), 0x09, 1, 1, sb(-1), 2, 0, 0, 0});
    f.add(67, "C", {0x05, 0x0A, 4, 0x30, 0x06, 0x0B, 10, 20, 0, 3, 0x61, 0});
    f.add(68, "D", {0x0C, 4, 0, 40, 0x0D, 2, 2, 40, 0, 0, 0});
    f.add(69, "E", {0x07, 65, 0x0E, 0x14, 0x10, 0});
    f.add(127, "DEG", {0x0A, 1, 0x00, 0x20, 0});
    return f;
}

constexpr const char* RICH_TEXT = "ABCDE%%dAz";

TEST_F(Shx, UnifontFormDrawsTheSameStrokesAsTheShapesForm) {
    const ShxWriter f = rich_font();
    write_file("c/OLD.SHX", f.build());
    write_file("c/UNI.SHX", f.build_unifont());
    use_font(0, "OLD");
    use_font(1, "UNI");
    std::vector<Seg> drawn[2];
    for (uint8_t style : {0, 1}) {
        SCOPED_TRACE(style);
        recorded.clear();
        draw_text_shapes(1, 5, 7, 0, 60, RICH_TEXT, 0.25, 1.5, 0, style);
        drawn[style] = recorded;
        EXPECT_EQ(shx.is_text_font[style], 1);
        EXPECT_DOUBLE_EQ(font_scale(style), 1.0 / 6);
    }
    EXPECT_GT(drawn[0].size(), 20u);
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_TRUE(font_messages.empty());
}

// Damaged files load what they can and draw without reading outside the file (ASan watches
// the buffers): every prefix of a font in both forms, a definition whose length runs past
// the end, and counts that promise more entries than the file holds.
TEST_F(Shx, TruncatedAndOverlongFilesLoadAndDrawSafely) {
    int style = 0;
    auto load = [&](const std::vector<uint8_t>& bytes) {
        style = (style + 1) % 8;
        write_file("c/CUT" + std::to_string(style) + ".SHX", bytes);
        close_font_files();
        shx.reset();
        styles[style] = StyleRecord{};
        use_font(static_cast<uint8_t>(style), ("CUT" + std::to_string(style)).c_str());
        recorded.clear();
    };
    auto draw = [&](double height, const char* text) {
        draw_text_shapes(1, 0, 0, 0, height, text, 0, 1, 0, static_cast<uint8_t>(style));
        return recorded;
    };
    const ShxWriter rich = rich_font();
    for (const std::vector<uint8_t>& whole : {rich.build(), rich.build_unifont()}) {
        for (size_t n = 0; n < whole.size(); n += 3) {
            load(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
            draw(100, RICH_TEXT);
        }
    }

    // No end code, and a length past the end of the file: the bytes there are drawn.
    ShxWriter w = ShxWriter::text_font("LONG", 10);
    w.add(1, "LONG", {0x10, 0x10});
    w.shapes[1].length = 60000;
    const std::vector<Seg> two = {{0, 0, 10, 0}, {10, 0, 20, 0}};
    for (const std::vector<uint8_t>& bytes : {w.build(), w.build_unifont()}) {
        load(bytes);
        EXPECT_EQ(draw(100, "\x01"), two);
    }

    w = ShxWriter::text_font("MANY", 10);
    w.add(300, "", {0x14, 0}).add(1, "ONE", {0x10, 0}).add(2, "TWO", {0x20, 0});
    struct Count {
        uint32_t count;
        std::vector<Seg> want;  // of "\x01\x02"
    };
    const std::vector<Count> counts = {
        {0xFFFFFFFF, {{0, 0, 10, 0}, {10, 0, 30, 0}}},  // the walk ends at the end of the file
        {3, {{0, 0, 10, 0}}},                           // the description and two shapes
        {1, {}},                                        // the description alone
        {0, {}},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.count);
        w.count = c.count;
        load(w.build_unifont());
        EXPECT_EQ(draw(100, "\x01\x02"), c.want);
        EXPECT_DOUBLE_EQ(font_scale(static_cast<uint8_t>(style)), 0.1);
    }
    w.count = 40;  // more index entries than a "shapes 1.0" file holds
    load(w.build());
    draw(100, "\x01\x02");

    // A description whose length runs past the end: the font is read, it has no letters.
    w = ShxWriter::text_font("DESC", 5);
    w.shapes[0].length = 60000;
    load(w.build_unifont());
    EXPECT_TRUE(draw(100, "A").empty());
    EXPECT_EQ(shx.is_text_font[style], 1);
    EXPECT_DOUBLE_EQ(font_scale(static_cast<uint8_t>(style)), 0.2);
}

TEST_F(Shx, EveryPrefixOfARealFontLoadsAndDrawsSafely) {
    const char* rel = "shx/zamtmn__zcad/cad/fonts/debug.shx";
    const std::vector<uint8_t> real = corpus_bytes(rel);
    if (real.empty())
        GTEST_SKIP() << "needs the shared corpus beside the checkout: no " << VIRDA_CORPUS_DIR
                     << "/" << rel;
    ASSERT_GT(real.size(), 1000u);
    for (size_t n = 0; n < real.size(); n += 97) {
        write_file("c/CUT.SHX", std::vector<uint8_t>(real.begin(), real.begin() + n));
        close_font_files();
        styles[0] = StyleRecord{};
        use_font(0, "CUT");
        draw_text_shapes(1, 0, 0, 0, 100, "AWiz%%d", 0, 1, 0, 0);
    }
}

}  // namespace
}  // namespace virda

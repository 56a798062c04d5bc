#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_text_fixture.h"

namespace virda {
namespace {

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
    tables.style_count = 6;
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
    tables.style_count = 2;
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

// Damaged files: every prefix of a real font, and a font whose index promises more than the
// file holds, load and draw without reading outside the file (ASan watches the buffers).
TEST_F(Shx, TruncatedAndOverlongFilesLoadAndDrawSafely) {
    std::ifstream in(std::string(VIRDA_CORPUS_DIR) + "/shx/zamtmn__zcad/cad/fonts/debug.shx",
                     std::ios::binary);
    std::vector<uint8_t> real((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(real.size(), 1000u);
    for (size_t n = 0; n < real.size(); n += 97) {
        write_file("c/CUT.SHX", std::vector<uint8_t>(real.begin(), real.begin() + n));
        close_font_files();
        styles[0] = StyleRecord{};
        use_font(0, "CUT");
        draw_text_shapes(1, 0, 0, 0, 100, "AWiz%%d", 0, 1, 0, 0);
    }
    ShxWriter w = ShxWriter::shape_file();
    w.add(1, "LONG", {0x10, 0x10});  // no end code, and a length past the end of the file
    w.shapes[0].length = 60000;
    write_file("c/LONG.SHX", w.build());
    close_font_files();
    styles[0] = StyleRecord{};
    use_font(0, "LONG");
    recorded.clear();
    draw_text_shapes(1, 0, 0, 0, 10, "\x01", 0, 1, 0, 0);
    EXPECT_EQ(recorded, (std::vector<Seg>{{0, 0, 10, 0}, {10, 0, 20, 0}}));

    w.shapes[0].length = std::nullopt;
    w.count = 40;  // more index entries than the file holds
    write_file("c/LONG.SHX", w.build());
    close_font_files();
    styles[0] = StyleRecord{};
    use_font(0, "LONG");
    draw_text_shapes(1, 0, 0, 0, 10, "\x01", 0, 1, 0, 0);
}

}  // namespace
}  // namespace virda

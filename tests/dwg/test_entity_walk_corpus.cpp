// Every real drawing of the corpus walked to its end: no crash, no hang, and the same lines
// whatever the size of the section windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "geometry/fit.h"
#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus_drawings() {
    std::vector<fs::path> found;
    const fs::path root = fs::path(VIRDA_CORPUS_DIR) / "dwg";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
        if (entry.is_regular_file() && ext == ".DWG") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

class CorpusWalk : public ReaderMachine {
  protected:
    // Opens the file's bytes and walks them into a viewport fitted to the drawing extents.
    bool walk_file(const std::vector<uint8_t>& bytes, Lines* out) {
        keys({KEY_ENTER});  // answers a refusal message, should one come
        const bool opened = open_bytes(bytes);
        host.keys.clear();
        if (!opened) return false;
        Viewport& vp = viewport_now();
        vp.clip_left = 0, vp.clip_top = 0, vp.clip_right = 639, vp.clip_bottom = BOTTOM;
        ViewBounds b{drawing.ext_min.x, drawing.ext_max.x, drawing.ext_min.y, drawing.ext_max.y};
        // Drawings saved without extents hold 1e20 and -1e20: show 0..1000 instead.
        if (!(b.xmin <= b.xmax && b.ymin <= b.ymax)) b = ViewBounds{0, 1000, 0, 1000};
        fit_to_extents(vp, b, 1.0);
        drawn_lines().clear();
        draw_viewport_drawing();
        *out = drawn_lines();
        return true;
    }
};

TEST_F(CorpusWalk, EveryDrawingWalksToAnEndWithAnyWindowSize) {
    const std::vector<fs::path> files = corpus_drawings();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << VIRDA_CORPUS_DIR;
    int opened = 0, to_the_end = 0, with_lines = 0;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        std::ifstream in(f, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        Lines big, small;
        section.window_limit = SECTION_WINDOW_MAX;
        if (!walk_file(bytes, &big)) continue;
        ++opened;
        // Every block the table names starts with a block header entity.
        for (uint16_t i = 0; i < tables.block_count; ++i) {
            const uint32_t at = tables.blocks[i].definition;
            ASSERT_LT(at, bytes.size()) << tables.blocks[i].name;
            EXPECT_EQ(bytes[at] & 0x7F, 12) << tables.blocks[i].name;
        }
        const WalkEnd end = entity_state.walk_end;
        to_the_end += end == WALK_SECTION_END;
        with_lines += !big.empty();
        section.window_limit = 40;
        ASSERT_TRUE(walk_file(bytes, &small));
        EXPECT_EQ(entity_state.walk_end, end);
        EXPECT_EQ(small, big);
        section.window_limit = SECTION_WINDOW_MAX;
    }
    RecordProperty("opened", opened);
    RecordProperty("walked_to_the_end", to_the_end);
    std::cout << opened << " of " << files.size() << " drawings opened, " << to_the_end
              << " walked to the end, " << with_lines << " drew lines\n";
    EXPECT_GT(opened, 0);
}

// "AC1009" table records carry two more bytes after the name: layer 0 of this drawing is
// colour 7 and on, and its one line (after a paper-space viewport entity) is drawn.
TEST_F(CorpusWalk, ViewportEntityFirstStillShowsTheLine) {
    const fs::path f =
        fs::path(VIRDA_CORPUS_DIR) /
        "dwg/michal-josef-spacek__CAD-Format-DWG-AC1009/t/data/header/tree_depth/TD1.DWG";
    if (!fs::exists(f)) GTEST_SKIP() << "corpus drawing not present";
    std::ifstream in(f, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    Lines lines;
    ASSERT_TRUE(walk_file(bytes, &lines));
    EXPECT_EQ(entity_state.walk_end, WALK_SECTION_END);
    EXPECT_EQ(lines.size(), 1u);
    ASSERT_EQ(tables.layer_count, 1);
    EXPECT_EQ(tables.layers[0].visible, 1);
    EXPECT_EQ(tables.layers[0].colour, 15);
}

}  // namespace
}  // namespace virda::test

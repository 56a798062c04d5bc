// Where the walk of the entity section is cut into parts: the parts, walked one after the
// other, draw what the whole walk draws, and no part begins where the walk carries state
// from one record to the next.
#include <gtest/gtest.h>

#include <functional>

#include "dwg/walk_parts.h"
#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

class WalkParts : public ReaderMachine {
  protected:
    // The lines of the whole walk, and of the parts walked in order, each from its start.
    Lines whole() {
        drawn_lines().clear();
        walk_drawing();
        return drawn_lines();
    }
    Lines in_parts(const std::vector<WalkPart>& parts) {
        drawn_lines().clear();
        for (size_t k = 0; k < parts.size(); ++k) {
            const uint32_t stop = k + 1 < parts.size() ? parts[k + 1].start : 0;
            const int ended = walk_drawing_part(parts[k].start, stop, parts[k].records_before);
            if (k + 1 < parts.size()) {
                EXPECT_EQ(ended, 1) << "part " << k;
            }
        }
        return drawn_lines();
    }
};

// n lines, each a pixel row of its own, so that the order of the lines drawn shows.
void lines(DwgWriter& w, int n, int from = 0) {
    for (int i = 0; i < n; ++i) w.line({1, double(from + i), 0}, {5, double(from + i), 0});
}

TEST_F(WalkParts, ALongRunOfLinesIsCutIntoTheShareAskedForAtRecordStarts) {
    DwgWriter w("AC1009");
    lines(w, 400);
    ASSERT_TRUE(open(w));
    const uint32_t first = drawing.header.entities_start;
    const uint32_t record = (drawing.header.entities_end - first) / 400;
    const Lines expected = whole();
    ASSERT_EQ(expected.size(), 400u);
    for (int asked : {1, 2, 3, 7, 64}) {
        const std::vector<WalkPart> parts = find_walk_parts(asked);
        ASSERT_EQ(parts.size(), size_t(asked)) << asked;
        EXPECT_EQ(parts[0].start, first);
        for (size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ((parts[k].start - first) % record, 0u) << asked << " part " << k;
            EXPECT_EQ(parts[k].records_before, (parts[k].start - first) / record);
            if (k > 0) {
                EXPECT_GT(parts[k].start, parts[k - 1].start);
            }
        }
        EXPECT_EQ(in_parts(parts), expected) << asked;
    }
}

// Each case puts a stretch of records that carry the walk's state (or stop the search) in
// the middle of a drawing of lines, where the cut of two parts would fall.
TEST_F(WalkParts, NoPartBeginsWhereTheWalkCarriesStateOrBeyondWhereTheSearchStops) {
    struct Case {
        const char* name;
        std::function<void(DwgWriter&)> middle;
        bool cut_after = true;  // a second part begins after the stretch
    };
    const Case cases[] = {
        {"a polyline's vertices up to its end of sequence",
         [](DwgWriter& w) {
             w.polyline({}, {});
             for (int i = 0; i < 600; ++i) w.vertex({double(i % 7), double(i % 5), 0});
             w.end_sequence();
         }},
        {"a polyline left open, lines inside it",
         [](DwgWriter& w) {
             w.polyline({}, {});
             w.vertex({0, 0, 0});
             lines(w, 600, 500);
             w.vertex({9, 9, 0});
             w.end_sequence();
         }},
        {"an insert's attributes, lines among them",
         [](DwgWriter& w) {
             const uint16_t b = w.begin_block("B", {0, 0, 0});
             w.line({0, 0, 0}, {1, 1, 0});
             w.end_block();
             // Awaited, an attribute of layer 0 takes the insert's layer, which is off.
             w.insert(b, {3, 3, 0}, {.attributes_follow = true}, {.layer = w.add_layer("OFF", -1)});
             lines(w, 600, 500);
             w.attrib({1, 1, 0}, 5, "VALUE", "T");
             w.end_sequence();
         }},
        {"records with the extra byte",
         [](DwgWriter& w) {
             for (int i = 0; i < 600; ++i)
                 w.line({1, 1, 0}, {2, 2, 0}, {.extended_data = std::vector<uint8_t>{1, 2}});
         }},
        {"a jump to the extras and back",
         [](DwgWriter& w) {
             w.jump_to("there", true);
             lines(w, 600, 500);  // jumped over
             w.line({0, 9, 0}, {9, 9, 0}).label = "back";
             w.begin_extras();
             w.line({3, 3, 0}, {4, 4, 0}).label = "there";
             w.jump_to("back");
             w.end_extras();
         },
         false},
        {"a record too short to be one",
         [](DwgWriter& w) {
             lines(w, 10, 500);
             w.raw(1, {}).length = 4;
             lines(w, 600, 600);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgWriter w("AC1009");
        lines(w, 50);
        const size_t before = w.entities.size();
        c.middle(w);
        const size_t after = w.entities.size();
        lines(w, 50, 100);
        w.entities[before].label = "stretch";
        if (after < w.entities.size()) w.entities[after].label = "past";
        ASSERT_TRUE(open(w));
        const uint32_t stretch = w.offset_of("stretch");
        const std::vector<WalkPart> parts = find_walk_parts(2);
        if (!c.cut_after) {
            ASSERT_EQ(parts.size(), 1u);
            continue;
        }
        ASSERT_EQ(parts.size(), 2u);
        // Not inside the stretch, nor at its first plain record after it: the record before
        // a cut is a plain entity decoded whole.
        EXPECT_GT(parts[1].start, w.offset_of("past"));
        EXPECT_GT(parts[1].start, stretch);
        EXPECT_EQ(in_parts(parts), whole());
    }
}

TEST_F(WalkParts, ALoopOfJumpsInTheLastPartRunsOutWhereTheWholeWalkDoes) {
    // The walk goes round the extras until its budget of records is spent; the last part's
    // budget leaves out the records of the parts before it, so it stops at the same line.
    DwgWriter w("AC1009");
    lines(w, 301);
    w.jump_to("round", true);
    w.begin_extras();
    w.line({1, 40, 0}, {5, 40, 0}).label = "round";
    w.line({1, 41, 0}, {5, 41, 0});
    w.jump_to("round", true);
    w.end_extras();
    ASSERT_TRUE(open(w));
    const std::vector<WalkPart> parts = find_walk_parts(2);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_NE(parts[1].records_before % 3, 0u);  // else the loop would end alike anyway
    const Lines expected = whole();
    EXPECT_EQ(entity_state.walk_end, WALK_TOO_LONG);
    EXPECT_EQ(in_parts(parts), expected);
}

TEST_F(WalkParts, ErasedRecordsCountAndTinySectionsStayWhole) {
    // Erased records leave the walk's state as it was: a cut may fall among them, and they
    // count among the records before it.
    DwgWriter w("AC1009");
    lines(w, 10);
    for (int i = 0; i < 400; ++i) w.line({1, 1, 0}, {2, 2, 0}).erased = true;
    lines(w, 10, 20);
    ASSERT_TRUE(open(w));
    const std::vector<WalkPart> parts = find_walk_parts(2);
    ASSERT_EQ(parts.size(), 2u);
    const uint32_t record = (drawing.header.entities_end - drawing.header.entities_start) / 420;
    EXPECT_EQ(parts[1].records_before, (parts[1].start - parts[0].start) / record);
    EXPECT_GT(parts[1].records_before, 10u);
    EXPECT_LT(parts[1].records_before, 410u);
    EXPECT_EQ(in_parts(parts), whole());

    DwgWriter empty("AC1009");
    ASSERT_TRUE(open(empty));
    EXPECT_EQ(find_walk_parts(8).size(), 1u);
    DwgWriter one("AC1009");
    lines(one, 1);
    ASSERT_TRUE(open(one));
    ASSERT_EQ(find_walk_parts(8).size(), 1u);
    EXPECT_EQ(find_walk_parts(8)[0].start, drawing.header.entities_start);
}

}  // namespace
}  // namespace virda::test

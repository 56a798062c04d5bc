// The --info record count steps over runs of records straight from the entity window's
// bytes: on any drawing, whole or damaged, it must give what the general step gives, record
// by record, with the same window loads.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dwg/test_entity_walk_fixture.h"
#include "record_count.h"

namespace virda::test {
namespace {

// Each drawing is built once and counted twice at every window size, once with
// count_entities(true) and once with count_entities(false). The second count is the yardstick, so
// no expected totals are written down and a new case needs only a drawing.
class RecordCount : public ReaderMachine {
  protected:
    // Counts the drawing both ways at each window size and expects the same.
    void expect_same_counts(DwgWriter& w, const std::string& what) {
        const std::vector<uint8_t> bytes = w.build();
        // The small limits put window edges in the middle of runs, and the last one gives the
        // largest window.
        for (const uint32_t limit : {40u, 100u, 333u, SECTION_WINDOW_MAX}) {
            SCOPED_TRACE(what + ", windows of " + std::to_string(limit));
            section.window_limit = limit;
            ASSERT_TRUE(open_bytes(bytes));
            // Setting the windows up again before each count gives both the same start; otherwise
            // the second would begin with what the first had left loaded, and the load counts
            // could not be compared.
            set_up_section_windows();
            const uint32_t before = section.loads;
            const tool::WalkCounts fast = tool::count_entities(true);
            const uint32_t fast_loads = section.loads - before;
            set_up_section_windows();
            const tool::WalkCounts general = tool::count_entities(false);
            EXPECT_EQ(fast.entities, general.entities);
            EXPECT_EQ(fast.erased, general.erased);
            EXPECT_EQ(fast.records, general.records);
            // The end is a C string, so its text is compared and not its address.
            EXPECT_STREQ(fast.end, general.end);
            EXPECT_EQ(fast_loads, section.loads - before);
            close_drawing();
        }
    }
};

TEST_F(RecordCount, StepsOverRunsAsTheGeneralStepWould) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything.
        void (*make)(DwgWriter&);
    };
    const Case cases[] = {
        {"many records across windows, some erased",
         [](DwgWriter& w) {
             for (int i = 0; i < 300; ++i) {
                 w.line({0, 0, 0}, {double(i), 1, 0}).erased = i % 7 == 3;
                 // Text lengths run 0, 5, ... 35 and start over, so record sizes vary within a run
                 // and some texts are empty.
                 if (i % 5 == 0) w.text({1, 1, 0}, 2, std::string(size_t(i % 40), 'x'));
                 if (i % 11 == 0) w.polyline_with({{0, 0}, {1, 1, 0.5}, {2, 0}});
             }
         }},
        {"jumps to the extras and back, an erased jump stepped over",
         [](DwgWriter& w) {
             for (int i = 0; i < 50; ++i) w.point({double(i), 0, 0});
             // Followed, this jump leads to "there" in the extras and from there to "back", so the
             // line and the erased jump just below are passed by.
             w.jump_to("there", true);
             w.line({1, 1, 0}, {2, 2, 0});
             w.jump_to("back").erased = true;
             w.line({0, 0, 0}, {0, 10, 0}).label = "back";
             for (int i = 0; i < 50; ++i) w.circle({double(i), 0, 0}, 1);
             w.begin_extras();
             w.line({3, 3, 0}, {4, 4, 0}).label = "there";
             w.jump_to("back");
             w.end_extras();
         }},
        {"a record shorter than its header after a run",
         [](DwgWriter& w) {
             for (int i = 0; i < 80; ++i) w.line({0, 0, 0}, {1, 1, 0});
             // The 80 good lines before it mean the bad length is met in the middle of a run, not
             // at its start.
             w.line({0, 0, 0}, {2, 2, 0}).length = 4;
         }},
        {"a record running past the section",
         [](DwgWriter& w) {
             for (int i = 0; i < 80; ++i) w.line({0, 0, 0}, {1, 1, 0});
             w.line({0, 0, 0}, {2, 2, 0}).length = 60000;
         }},
        {"an end of block in the drawing",
         [](DwgWriter& w) {
             for (int i = 0; i < 30; ++i) w.point({1, 1, 0});
             // The line after this record must stay uncounted by both.
             w.raw(13, {});
             w.line({0, 0, 0}, {1, 1, 0});
         }},
        {"a jump round in a circle",
         [](DwgWriter& w) {
             for (int i = 0; i < 20; ++i) w.point({1, 1, 0}).label = i == 0 ? "top" : "";
             // Each lap is 21 records, 20 points and the jump, and the section's end is never
             // reached, so both counts must give up at the same record.
             w.jump_to("top");
         }},
    };
    for (const Case& c : cases) {
        DwgWriter w("AC1009");
        c.make(w);
        expect_same_counts(w, c.what);
    }

    // Random drawings, some with a length or a type byte spoilt.
    std::mt19937 random(19);
    // The seed is fixed, so a failing number comes back on the next run. All drawings draw on one
    // sequence, so skipping or changing an early one alters those after it.
    for (int n = 0; n < 30; ++n) {
        DwgWriter w(n % 2 ? "AC1009" : "AC1006");
        // Zero is possible and gives a drawing without entities.
        const int count = int(random() % 400);
        for (int i = 0; i < count; ++i) {
            Entity* e = nullptr;
            switch (random() % 5) {
                case 0:
                    e = &w.line({0, 0, 0}, {double(i), 2, 0});
                    break;
                case 1:
                    e = &w.circle({1, 1, 0}, 3);
                    break;
                case 2:
                    e = &w.text({0, 0, 0}, 1, std::string(size_t(random() % 60), 'a'));
                    break;
                case 3:
                    e = &w.point({0, 0, 0});
                    break;
                default:
                    e = &w.arc({0, 0, 0}, 2, 0, 1);
                    break;
            }
            e->erased = random() % 9 == 0;
        }
        // Ten of the 30 drawings (n = 1, 4, ... 28), of both versions in turn. The count check
        // also keeps the remainder below from dividing by zero.
        if (n % 3 == 1 && count > 0) {
            const uint32_t at = uint32_t(random() % w.entities.size());
            w.entities[at].length = uint16_t(random() % 20);  // too short, or it cuts a record
        }
        expect_same_counts(w, "random drawing " + std::to_string(n));
    }
}

}  // namespace
}  // namespace virda::test

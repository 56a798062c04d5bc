#pragma once
// The --info walk over the entity section: it follows jumps and steps over every record,
// drawing nothing and entering no block, and counts the records by type.
#include <array>
#include <cstdint>

namespace virda::tool {

// Counts by type (the 7 bits of a record's type byte): a table, since the walk counts every
// record of a drawing of millions.
using TypeCounts = std::array<uint32_t, 128>;

struct WalkCounts {
    TypeCounts entities{}, erased{};
    uint32_t records = 0;
    const char* end = "section_end";  // "too_long", "bad_record", "block_end"
};

// Walks the open drawing's entity section through the section windows. step_runs steps over
// the records that lie wholly inside the entity window straight from its bytes; without it
// every record takes the general step (the same counts and window loads: the tests compare).
WalkCounts count_entities(bool step_runs = true);

}  // namespace virda::tool

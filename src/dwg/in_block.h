#pragma once
// Where the entities being walked stand: in the drawing itself, in a block an insert (or a
// dimension) draws, or in a block definition shown on its own.
#include <cstdint>

namespace virda {

enum class InBlock : uint8_t { no, of_insert, shown_alone };

// Both kinds of block are drawn through the insert frames.
constexpr bool inserts_apply(InBlock b) {
    return b != InBlock::no;
}

}  // namespace virda

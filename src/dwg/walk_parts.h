#pragma once
// Where the walk of the entity section may be cut into parts that are drawn apart and laid
// over each other in order: each part then draws what the whole walk draws of it.
#include <cstdint>
#include <vector>

namespace virda {

struct WalkPart {
    uint32_t start = 0;           // the offset of the part's first record
    uint32_t records_before = 0;  // records of the section before it
};

// The starts of up to `parts` parts of the open drawing's entity section, in order, the first
// at entities_start: each later one near the next share of the section's bytes, at a record
// where the walk's state is as at its start (no polyline open, no attributes awaited, the
// record before it a plain entity that leaves nothing behind). Cuts are sought only up to the
// first jump or record the walk would stop at: the rest is the last part. Reads the file by
// itself, in large blocks, and leaves the walk's stream alone.
std::vector<WalkPart> find_walk_parts(int parts);

}  // namespace virda

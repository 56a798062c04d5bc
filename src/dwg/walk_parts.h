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

// Finds the starts of up to `parts` parts of the open drawing's entity section, in order,
// the first at entities_start: each later one near the next share of the section's bytes, at
// a record where the walk's state is as at its start (no polyline open, no attributes
// awaited, the record before it a plain entity that leaves nothing behind). Cuts are sought
// only up to the first jump or record the walk would stop at: the rest is the last part.
// Reads the file by itself, in large blocks, and leaves the walk's stream alone; one part
// can be started while the next start is sought.
class WalkPartFinder {
  public:
    explicit WalkPartFinder(int parts);
    // The next part's start; false when there is none (the part before it is the last).
    bool next(WalkPart& part);

  private:
    const uint8_t* header_at(uint32_t at);  // the 8 bytes at at, or null past the file
    std::vector<uint8_t> block_;
    uint32_t block_start_ = 0, block_end_ = 0;  // file offsets of the bytes in block_
    uint32_t first_ = 0, at_ = 0, end_ = 0, share_ = 0, records_ = 0;
    uint64_t next_cut_ = 0;  // the next start lies here or after
    int parts_ = 1, given_ = 0;
    bool done_ = false;
    // The walk's state after the records so far, as far as their headers tell it.
    bool polyline_open_ = false, attributes_pending_ = false, settled_ = true;
};

}  // namespace virda

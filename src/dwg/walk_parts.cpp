#include "dwg/walk_parts.h"

#include <algorithm>
#include <array>

#include "dwg/drawing.h"
#include "dwg/entity_types.h"
#include "dwg/record_bounds.h"
#include "platform/dos.h"
#include "platform/little_endian.h"

namespace virda {

namespace {

// Read in blocks this large, the search runs at the speed of the file's pages, not of the
// calls that fetch them.
constexpr uint32_t BLOCK_BYTES = 64 * 1024;

// What a record's type byte (erased bit included) tells of the walk's state after it.
enum RecordKind : uint8_t {
    STEPPED_OVER,    // erased, or a type the walk does not know: the state stays
    PLAIN,           // decoded as one entity of its own: nothing of it outlives the record
    KEEPS_STATE,     // the other types the walk decodes (block headers, attributes,
                     // dimensions, vertices, repeats): no part begins right after one
    OPENS_POLYLINE,  // a polyline: open up to an end of sequence
    ENDS_SEQUENCE,   // ends a polyline and an insert's attributes
    INSERT,          // may announce attributes, up to an end of sequence
    STOPS,           // a jump or a block's end: cuts are sought no further
};

constexpr std::array<RecordKind, 256> KINDS = [] {
    std::array<RecordKind, 256> k{};
    for (int t = 1; t <= TYPE_DIMENSION; ++t) k[t] = KEEPS_STATE;
    for (uint8_t t : {TYPE_LINE, TYPE_POINT, TYPE_CIRCLE, TYPE_SHAPE, TYPE_TEXT, TYPE_ARC,
                      TYPE_TRACE, TYPE_10, TYPE_SOLID, TYPE_LINE_3D, TYPE_FACE_3D})
        k[t] = PLAIN;
    k[TYPE_POLYLINE] = OPENS_POLYLINE;
    k[TYPE_END_SEQUENCE] = ENDS_SEQUENCE;
    k[TYPE_INSERT] = INSERT;
    k[TYPE_JUMP] = k[TYPE_END_BLOCK] = STOPS;
    return k;
}();

// Finds the starts one after the other.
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

WalkPartFinder::WalkPartFinder(int parts)
    : at_(drawing.header.entities_start),
      end_(drawing.header.entities_end),
      parts_(parts < 1 ? 1 : parts) {
    if (end_ > at_) share_ = (end_ - at_) / uint32_t(parts_);
}

const uint8_t* WalkPartFinder::header_at(uint32_t at) {
    if (at < block_start_ || uint64_t(at) + ENTITY_HEADER_SIZE > block_end_) {
        block_.resize(BLOCK_BYTES);
        long position = 0;
        unsigned got = 0;
        if (dos::lseek(drawing.drawing_handle, long(at), 0, &position) != dos::OK ||
            dos::read(drawing.drawing_handle, block_.data(), BLOCK_BYTES, &got) != dos::OK)
            got = 0;
        block_start_ = at;
        block_end_ = at + got;
        if (got < ENTITY_HEADER_SIZE) return nullptr;
    }
    return block_.data() + (at - block_start_);
}

bool WalkPartFinder::next(WalkPart& part) {
    if (given_ == parts_ || done_) return false;
    if (given_ == 0) {
        part = {at_, 0};
        ++given_;
        next_cut_ = uint64_t(at_) + share_;
        first_ = at_;
        // A section too small to cut is one part, an empty one a part that draws nothing.
        done_ = share_ < ENTITY_HEADER_SIZE;
        return true;
    }
    while (at_ != end_ && next_cut_ < end_) {
        if (!header_at(at_)) break;
        // The records whose headers the block holds, with the state in locals: the bytes
        // read could alias the members, which would then be stored and loaded every record.
        const uint8_t* const data = block_.data();
        const uint32_t base = block_start_, last = block_end_ - ENTITY_HEADER_SIZE;
        const uint32_t end = end_;
        const uint64_t cut = next_cut_;
        uint32_t at = at_, records = records_;
        bool open = polyline_open_, pending = attributes_pending_, settled = settled_;
        bool stop = false, found = false;
        while (at != end && at - base <= last - base) {
            const uint8_t* h = data + (at - base);
            const RecordKind kind = KINDS[h[0]];
            const uint8_t flags = h[1];
            const uint16_t length = le_u16(h + 2);
            if (kind == STOPS || !record_plausible(at, length)) {
                stop = true;
                break;
            }
            if (at >= cut && settled && !open && !pending) {
                found = true;
                break;
            }
            ++records;
            if (kind != STEPPED_OVER) {
                open = (open || kind == OPENS_POLYLINE) && kind != ENDS_SEQUENCE;
                pending = (pending || (kind == INSERT && (flags & INSERT_ATTRIBUTES_FOLLOW))) &&
                          kind != ENDS_SEQUENCE;
                // A record whose extra byte announces data that overruns it is stepped over
                // before the walk settles its state: such a record leaves it unsettled.
                settled = kind == PLAIN && !(flags & FLAG_EXTRA_BYTE);
            }
            at += length;
        }
        at_ = at;
        records_ = records;
        polyline_open_ = open;
        attributes_pending_ = pending;
        settled_ = settled;
        if (stop) break;
        if (found) {
            part = {at_, records_};
            ++given_;
            // From the section's start, so that the parts' sizes do not drift by the records
            // each cut had to wait for.
            next_cut_ =
                std::max(uint64_t(first_) + uint64_t(share_) * uint32_t(given_), uint64_t(at_) + 1);
            return true;
        }
    }
    done_ = true;
    return false;
}

}  // namespace

std::vector<WalkPart> find_walk_parts(int parts) {
    WalkPartFinder finder(parts);
    std::vector<WalkPart> found;
    WalkPart p;
    while (finder.next(p)) found.push_back(p);
    return found;
}

}  // namespace virda

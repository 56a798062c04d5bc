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

}  // namespace

std::vector<WalkPart> find_walk_parts(int parts) {
    const uint32_t first = drawing.header.entities_start, end = drawing.header.entities_end;
    std::vector<WalkPart> found{{first, 0}};
    // A section too small to cut is one part, an empty one a part that draws nothing.
    if (parts < 2 || end <= first) return found;
    const uint32_t share = (end - first) / uint32_t(parts);
    if (share < ENTITY_HEADER_SIZE) return found;
    std::vector<uint8_t> block(BLOCK_BYTES);
    uint32_t block_start = 0, block_end = 0;      // file offsets of the bytes in block
    uint64_t next_cut = uint64_t(first) + share;  // the next start lies here or after
    uint32_t records = 0;
    // The walk's state after the records so far, as far as their headers tell it.
    bool open = false, pending = false, settled = true;
    for (uint32_t at = first; at != end && next_cut < end;) {
        if (at < block_start || uint64_t(at) + ENTITY_HEADER_SIZE > block_end) {
            long position = 0;
            unsigned got = 0;
            if (dos::lseek(drawing.drawing_handle, long(at), 0, &position) != dos::OK ||
                dos::read(drawing.drawing_handle, block.data(), BLOCK_BYTES, &got) != dos::OK ||
                got < ENTITY_HEADER_SIZE)
                break;
            block_start = at;
            block_end = at + got;
        }
        const uint8_t* h = block.data() + (at - block_start);
        const RecordKind kind = KINDS[h[0]];
        const uint8_t flags = h[1];
        const uint16_t length = le_u16(h + 2);
        if (kind == STOPS || !record_plausible(at, length)) break;
        if (at >= next_cut && settled && !open && !pending) {
            found.push_back({at, records});
            if (found.size() == size_t(parts)) break;
            // From the section's start, so that the parts' sizes do not drift by the records
            // each cut had to wait for.
            next_cut = std::max(uint64_t(first) + uint64_t(share) * found.size(), uint64_t(at) + 1);
        }
        ++records;
        if (kind != STEPPED_OVER) {
            open = (open || kind == OPENS_POLYLINE) && kind != ENDS_SEQUENCE;
            pending = (pending || (kind == INSERT && (flags & INSERT_ATTRIBUTES_FOLLOW))) &&
                      kind != ENDS_SEQUENCE;
            // A record whose extra byte announces data that overruns it is stepped over before
            // the walk settles its state: such a record leaves it unsettled.
            settled = kind == PLAIN && !(flags & FLAG_EXTRA_BYTE);
        }
        at += length;
    }
    return found;
}

}  // namespace virda

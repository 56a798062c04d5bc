#include "record_count.h"

#include "dwg/drawing.h"
#include "dwg/entity_types.h"
#include "dwg/record_bounds.h"
#include "dwg/section_windows.h"
#include "platform/little_endian.h"

namespace virda::tool {

namespace {

// The type bytes that end a run of plain steps: a jump and a block's end (not erased).
constexpr std::array<bool, 256> STOPS_STEPPING = [] {
    std::array<bool, 256> t{};
    t[TYPE_JUMP] = t[TYPE_END_BLOCK] = true;
    return t;
}();

struct StepResult {
    uint32_t offset;   // in the window, of the first record not stepped over
    uint32_t stepped;  // records stepped over
};

// Steps over the records from data[offset] while each starts at or before data[last], is
// neither a jump nor a block's end, holds its header and ends at or before data[room];
// counts each in counts by its type byte. A function of its own, so that its few values
// stay in registers: from record to record the chain is a length's load and an add, and the
// count and the tests wait on neither.
StepResult step_records(const uint8_t* data, uint32_t offset, uint32_t last, uint32_t room,
                        uint32_t* counts) {
    const uint8_t* p = data + offset;
    const uint8_t* const p_last = data + last;
    uint32_t stepped = 0;
    while (p <= p_last) {
        const uint8_t t = p[0];
        const size_t length = size_t(p[2]) | size_t(p[3]) << 8;
        if (STOPS_STEPPING[t]) break;
        if (length < ENTITY_HEADER_SIZE || size_t(p - data) + length > room) break;
        ++counts[t];
        ++stepped;
        p += length;
    }
    return {uint32_t(p - data), stepped};
}

}  // namespace

WalkCounts count_entities(bool step_runs) {
    WalkCounts c;
    // By a record's type byte as it stands: the erased ones (bit 7) count from 128 on.
    uint32_t counts[256] = {};
    // A walk that does not go round meets each record once.
    uint64_t budget = section.file_size / ENTITY_HEADER_SIZE + 2;
    seek_stream(drawing.header.entities_start);
    const uint32_t entities_end = drawing.header.entities_end;
    for (;;) {
        // Most records lie wholly inside the entity window: step over them straight from its
        // bytes, and leave the window's edges, jumps and the records that end the walk to the
        // general step below.
        if (step_runs && section.active == &section.entity && section.seek_from == 0 &&
            entities_end > 0 && section.active_below > 0 &&
            section.entity.end >= ENTITY_HEADER_SIZE) {
            const SectionWindow& w = section.entity;
            const uint32_t lo = w.start, at = section.position;
            // The last place a record may start and still be stepped here: its 8-byte header
            // among the bytes loaded, below the block section and the entity section's end.
            uint32_t last = w.end - ENTITY_HEADER_SIZE;
            if (section.active_below - 1 < last) last = section.active_below - 1;
            if (entities_end - 1 < last) last = entities_end - 1;
            // Each step moves on 8 bytes at least: a budget this large cannot run out here.
            if (at >= lo && at <= last && budget > (last - at) / ENTITY_HEADER_SIZE + 1) {
                const StepResult r =
                    step_records(w.data, at - lo, last - lo, entities_end - lo, counts);
                const uint32_t stepped = r.stepped;
                budget -= stepped;
                c.records += stepped;
                if (stepped) seek_stream(lo + r.offset);
            }
        }
        const uint32_t at = section.position;
        if (at == entities_end) break;
        if (budget-- == 0) {
            c.end = "too_long";
            break;
        }
        uint8_t h[ENTITY_HEADER_SIZE];
        read_stream(h, sizeof h);
        const uint8_t t = h[0];
        const uint16_t length = le_u16(h + 2);
        if (t == TYPE_JUMP) {
            uint32_t target = le_u24(h + 4);
            if (h[7] & 0x80) target += drawing.header.extras_start;
            if (uint64_t(target) + ENTITY_HEADER_SIZE > section.file_size) {
                c.end = "bad_record";
                break;
            }
            ++counts[t];
            ++c.records;
            seek_stream(target);
            continue;
        }
        if (!record_plausible(at, length)) {
            c.end = "bad_record";
            break;
        }
        ++counts[t];
        ++c.records;
        if (t == TYPE_END_BLOCK) {
            c.end = "block_end";
            break;
        }
        seek_stream(at + length);
    }
    for (size_t type = 0; type < c.entities.size(); ++type) {
        c.entities[type] = counts[type];
        c.erased[type] = counts[type | ENTITY_ERASED];
    }
    return c;
}

}  // namespace virda::tool

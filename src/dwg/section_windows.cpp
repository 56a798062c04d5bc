#include "dwg/section_windows.h"

#include <new>

#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "platform/dos.h"
#include "platform/little_endian.h"
#include "services/messages.h"

namespace virda {

SectionReader section;

void SectionReader::reset() {
    free_section_windows();
    *this = SectionReader{};
}

namespace {

// Reads the file's bytes [from, to) into w's buffer after those it holds from w.start; what
// came is held (all of it unless the read failed or fell short).
void read_into(SectionWindow& w, uint32_t from, uint32_t to) {
    unsigned done = 0;
    long at = 0;
    if (dos::lseek(drawing.drawing_handle, static_cast<long>(from), 0, &at) == dos::OK)
        dos::read(drawing.drawing_handle, w.data + (from - w.start), to - from, &done);
    if (done > to - from) done = to - from;
    w.held_to = from + done;
}

// Fills w from pos through the drawing's DOS handle. The rest of the window is cleared, so a
// read past the end of the file finds zeros instead of an older window's bytes; only the
// rest, since a full window is the rule. No more is asked for than the file holds: a short
// read would cost a second call to learn that the file ends there.
void load_window(SectionWindow& w, uint32_t pos) {
    const uint32_t held_from = w.start, held_to = w.held_to;
    w.start = pos;
    w.end = pos;
    w.offset = 0;
    w.held_to = pos;
    ++section.loads;
    if (!w.data || w.capacity == 0) return;
    const uint32_t left = pos < section.file_size ? section.file_size - pos : 0;
    const uint32_t want = pos + (left < w.capacity ? left : w.capacity);
    if (held_from <= pos && pos < held_to) {
        // Moving on: keep the bytes held from pos on, and read on from where they end to the
        // end of a page (not past the buffer or the file).
        std::memmove(w.data, w.data + (pos - held_from), held_to - pos);
        w.held_to = held_to;
        if (held_to < want) {
            uint32_t to = want + (SECTION_PAGE - want % SECTION_PAGE) % SECTION_PAGE;
            if (to - pos > w.capacity + SECTION_PAGE) to = pos + w.capacity + SECTION_PAGE;
            if (to > section.file_size) to = section.file_size;
            read_into(w, held_to, to);
        }
    } else if (want > pos) {
        read_into(w, pos, want);
    }
    const uint32_t done = (w.held_to < want ? w.held_to : want) - pos;
    std::memset(w.data + done, 0, w.capacity - done);
    w.end = pos + done;
}

uint8_t* allocate_window(uint32_t size) {
    uint8_t* p = new (std::nothrow) uint8_t[size];
    if (!p) fatal_out_of_memory();
    return p;
}

bool inside(const SectionWindow& w, uint32_t pos) {
    return pos >= w.start && pos <= w.end;
}

SectionWindow& window_for_position() {
    if (section.position < drawing.header.blocks_start) return section.entity;
    return section.block[section.current_block];
}

// After every seek and slow read: the window the inline reads may use from here on.
void note_active_window() {
    SectionWindow& w = window_for_position();
    if (!w.data || w.capacity == 0) {
        section.active = nullptr;
        return;
    }
    section.active = &w;
    const bool entity = &w == &section.entity;
    section.active_below = entity ? drawing.header.blocks_start : UINT32_MAX;
    section.seek_from = entity                    ? 0
                        : &w == &section.block[0] ? drawing.header.blocks_start
                                                  : UINT32_MAX;
}

}  // namespace

void set_up_section_windows() {
    free_section_windows();
    const DrawingHeader& h = drawing.header;
    uint32_t s =
        section.window_limit < SECTION_WINDOW_MAX ? section.window_limit : SECTION_WINDOW_MAX;
    if (s == 0) s = 1;
    const uint32_t span = h.entities_end > h.entities_start ? h.entities_end - h.entities_start : 0;
    const uint32_t e = span < s ? span : s;

    long size = 0;
    if (dos::lseek(drawing.drawing_handle, 0, 2, &size) != dos::OK || size < 0) size = 0;
    section.file_size = size > 0xFFFFFFFFL ? 0xFFFFFFFFu : static_cast<uint32_t>(size);

    section.entity.capacity = e;
    if (e) section.entity.data = allocate_window(e + SECTION_PAGE);
    for (SectionWindow& w : section.block) {
        w.capacity = s;
        w.data = allocate_window(s + SECTION_PAGE);
    }
    section.loads = 0;
    load_window(section.entity, h.entities_start);
    load_window(section.block[0], h.blocks_start);
    load_window(section.block[1], h.blocks_start + s);
    section.current_block = 0;
    section.position = section.block[0].end;
    section.block[0].offset = section.block[0].end - section.block[0].start;
    note_active_window();
}

void free_section_windows() {
    delete[] section.entity.data;
    section.entity = SectionWindow{};
    for (SectionWindow& w : section.block) {
        delete[] w.data;
        w = SectionWindow{};
    }
    section.current_block = 0;
    section.position = 0;
    section.active = nullptr;
}

void seek_stream_refill(uint32_t pos) {
    if (pos < drawing.header.blocks_start) {
        SectionWindow& w = section.entity;
        if (inside(w, pos))
            w.offset = pos - w.start;
        else
            load_window(w, pos);
    } else if (inside(section.block[0], pos)) {
        section.current_block = 0;
        section.block[0].offset = pos - section.block[0].start;
    } else if (inside(section.block[1], pos)) {
        section.current_block = 1;
        section.block[1].offset = pos - section.block[1].start;
    } else {
        // Keep the current block window: it may hold the block that contains this insert.
        section.current_block ^= 1;
        load_window(section.block[section.current_block], pos);
    }
    section.position = pos;
    note_active_window();
}

void read_stream_refill(void* dest, uint32_t n) {
    uint8_t* out = static_cast<uint8_t*>(dest);
    while (n > 0) {
        SectionWindow& w = window_for_position();
        if (w.capacity == 0 || !w.data) {
            // No window for this position (an empty entity section): nothing to read.
            std::memset(out, 0, n);
            section.position += n;
            note_active_window();
            return;
        }
        if (w.start + w.offset != section.position) {
            // A read that ran from the entity section into the block section finds the block
            // window where it was left: bring it to the position first.
            seek_stream(section.position);
            continue;
        }
        // A field longer than the window comes in window-sized pieces.
        const uint32_t piece = n < w.capacity ? n : w.capacity;
        if (w.offset > w.capacity || piece > w.capacity - w.offset)
            load_window(w, section.position);
        std::memcpy(out, w.data + w.offset, piece);
        w.offset += piece;
        section.position += piece;
        out += piece;
        n -= piece;
    }
    note_active_window();
}

void skip_stream(uint32_t n) {
    seek_stream(section.position + n);
}

void read_extrusion() {
    uint8_t b[24];
    read_stream(b, sizeof b);
    current_entity.entity_extrusion = {le_f64(b), le_f64(b + 8), le_f64(b + 16)};
    current_entity.has_extrusion = 1;
}

}  // namespace virda

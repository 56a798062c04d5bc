#pragma once
// The buffered reader through which the walk reads every entity byte: one window over the
// entity section and two over the block section (block definitions and the extras reached
// by jumps), so that an insert's block and the block holding the insert stay buffered
// together.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/little_endian.h"

namespace virda {

inline constexpr uint32_t SECTION_WINDOW_MAX = 8192;

// The host reads a file a page at a time: a read of 8 KB that starts inside a page touches
// three of them, one that starts on a page boundary two.
inline constexpr uint32_t SECTION_PAGE = 4096;

struct SectionWindow {
    uint8_t* data = nullptr;
    uint32_t capacity = 0;  // E for the entity window, S for the block windows
    uint32_t start = 0;     // file offset of data[0]
    uint32_t end = 0;       // file offset just past the bytes read into it
    uint32_t offset = 0;    // read offset within data
    // data is a buffer one page longer than the window, which holds the file's bytes
    // [start, held_to): a window that moves on keeps those it has and reads on to the end of
    // a page, so that a walk through the file reads it in whole pages, each once.
    uint32_t held_to = 0;
};

struct SectionReader {
    SectionWindow entity;
    SectionWindow block[2];  // A and B
    int current_block = 0;   // 0 A, 1 B
    uint32_t position = 0;   // the stream's current file position
    uint32_t file_size = 0;  // for the plausibility tests of the walk
    // The most a window may hold; tests lower it to make reloads happen in small files.
    uint32_t window_limit = SECTION_WINDOW_MAX;
    uint32_t loads = 0;  // window loads since set-up (tests and the benchmark look)
    // The window that holds the current position, as the last seek or read left it, and the
    // position below which it stays the one to read from (blocks_start for the entity
    // window). Lets the reads below copy straight out of it; null when there is none.
    SectionWindow* active = nullptr;
    uint32_t active_below = 0;
    // Seeks to a position inside the active window at or above this one need no other
    // window: 0 for the entity window, blocks_start for A; never for B, since a position
    // that A holds too goes to A.
    uint32_t seek_from = 0;
    void reset();  // frees the windows and restores the defaults
};

extern SectionReader section;

// Allocates the three windows (out of memory is fatal) and fills the entity window from
// entities_start and A, then B, from blocks_start; the position becomes the end of A's data.
void set_up_section_windows();
void free_section_windows();

// Makes pos the current position, reloading a window only when pos lies outside it (below
// blocks_start the entity window; above, A or B, reloading the one that is not current).
void seek_stream(uint32_t pos);
// seek_stream for positions outside the active window.
void seek_stream_refill(uint32_t pos);
// Copies the next n bytes at the current position and advances. Never copies from outside
// a window's buffer: bytes the file does not hold come as zeros.
void read_stream(void* dest, uint32_t n);
// read_stream for reads that need a window loaded, or another window.
void read_stream_refill(void* dest, uint32_t n);
// Advances the position by n bytes without copying.
void skip_stream(uint32_t n);
// 24 bytes into entity_extrusion; sets has_extrusion.
void read_extrusion();

// Every field of every entity comes through here: the common case, a read that the current
// window holds, is a copy inline.
inline void read_stream(void* dest, uint32_t n) {
    SectionWindow* w = section.active;
    if (w && section.position < section.active_below && w->start + w->offset == section.position &&
        w->offset <= w->capacity && n <= w->capacity - w->offset) {
        std::memcpy(dest, w->data + w->offset, n);
        w->offset += n;
        section.position += n;
        return;
    }
    read_stream_refill(dest, n);
}

// The walk seeks to every record's successor, most often inside the same window.
inline void seek_stream(uint32_t pos) {
    SectionWindow* w = section.active;
    if (w && pos >= section.seek_from && pos < section.active_below && pos >= w->start &&
        pos <= w->end) {
        w->offset = pos - w->start;
        section.position = pos;
        return;
    }
    seek_stream_refill(pos);
}

inline uint8_t stream_u8() {
    uint8_t b = 0;
    read_stream(&b, 1);
    return b;
}

inline uint16_t stream_u16() {
    uint8_t b[2];
    read_stream(b, 2);
    return le_u16(b);
}

inline double stream_f64() {
    uint8_t b[8];
    read_stream(b, 8);
    // The compiler leaves le_f64's byte loop as eight loads and shifts; on a little-endian
    // host the bytes are already the value.
    if constexpr (std::endian::native == std::endian::little) {
        double v;
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    return le_f64(b);
}

}  // namespace virda

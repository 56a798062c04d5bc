#pragma once
// Slides: recorded pictures of vectors, filled polygons and colour changes in the pixels of
// the screen they were made on, read in either header form and either byte order, fitted
// into the current viewport keeping their proportions and drawn through its window mapping.
#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

namespace virda {

inline constexpr int SLIDE_POLYGON_MAX = 10;
inline constexpr size_t SLIDE_BUFFER_SIZE = 8192;

// How the last pass over the records ended.
enum class SlideEnd : uint8_t {
    none,         // not read yet
    end_record,   // the end word
    short_read,   // the file ended inside the records (silently)
    key,          // a key was waiting before a record
    bad_polygon,  // a polygon of fewer than 3 or more than 10 vertices
    not_a_slide,  // header too short or not identified: nothing drawn
};
const char* slide_end_name(SlideEnd end);

// Records met by the last pass, by kind.
struct SlideCounts {
    uint32_t vectors = 0, offset_vectors = 0, common_endpoints = 0, colours = 0;
    uint32_t fill_starts = 0, fill_vertices = 0, polygons = 0;
    uint32_t skipped = 0;  // 0xFC words other than the end
    uint32_t ends = 0;
};

struct SlideState {
    dos::Stream* stream = nullptr;
    bool identified = false;  // the header was read and said "AutoCAD Slide"
    bool slide_swap = false;  // 16-bit values of the file are byte-swapped
    bool slide_end = true;    // reading has stopped
    bool new_form = false;
    uint8_t type = 0, level = 0;
    uint16_t high_x = 0, high_y = 0, hardware_fill = 0;
    double aspect_ratio = 1.0;
    long records_start = 0;
    // The pen colour of what follows; kept from one slide to the next.
    uint16_t colour = 0;
    int32_t polygon_x[SLIDE_POLYGON_MAX] = {}, polygon_y[SLIDE_POLYGON_MAX] = {};
    int polygon_count = 0;
    SlideCounts counts;
    SlideEnd ended = SlideEnd::none;
    // The record bytes read ahead.
    uint8_t buffer[SLIDE_BUFFER_SIZE] = {};
    size_t buffered = 0, taken = 0;
};

extern SlideState slide;

// Closes the stream and puts back the start-up state (the colour 0 with it).
void reset_slide();

// Opens the slide of the current viewport (path a DOS path). fit: fitted to the viewport in
// plan view; otherwise the viewport keeps its view. "Error opening slide" when it cannot be
// opened. True when the header was read and identified.
bool open_slide(const char* path, bool fit);
void close_slide();
// The current viewport's scales and offsets for the open slide, its proportions kept.
void fit_slide();
// Clears the current viewport and draws the records; a waiting key stops it before the next
// record (the key stays for the viewer).
void draw_slide();
// The same pass over the records without drawing anything, for the counts and how reading
// ends (virda-render --info). No key stops it.
void count_slide_records();

}  // namespace virda

/*
 * Decodes recorded slides into lines and filled polygons on the current viewport, with the open
 * stream, header fields, read buffer and running colour all in the global slide. open_slide has to
 * succeed before a pass can read records; draw_slide and count_slide_records then share
 * run_records, which goes back to the first record and hands each word to record. That function
 * reads the rest of the record through the buffered byte readers and moves the running points in a
 * Pass. Points are scaled first, then projected if the view is turned, and only then shifted by
 * the viewport offsets.
 */
#include "viewer/slide.h"

#include <cmath>
#include <cstring>

#include "display/display_ops.h"
#include "display/display_state.h"
#include "display/drawing_screen.h"
#include "display/line.h"
#include "dwg/colours.h"
#include "dwg/drawing.h"
#include "geometry/fit.h"
#include "geometry/inserts.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/little_endian.h"
#include "render/fill.h"
#include "render/render_state.h"
#include "services/messages.h"

namespace virda {

SlideState slide;

namespace {

constexpr char IDENTIFICATION[] = "AutoCAD Slide";
// The length of the text without its terminating zero, so the byte after it in the file plays no
// part in the comparison.
constexpr size_t IDENTIFICATION_COMPARED = 13;
// The level byte at 18 lies in the part both forms share, which is why it can be read before the
// header size is known.
constexpr size_t NEW_HEADER_SIZE = 31, OLD_HEADER_SIZE = 34, LEVEL_AT = 18;
constexpr uint16_t BYTE_ORDER_TEST = 0x1234;
constexpr uint16_t END_WORD = 0xFC00;
constexpr int32_t START_POINT = 32000;
// Polygon counts above this are bad whatever follows; the count stops there.
constexpr int POLYGON_COUNT_CAP = SLIDE_POLYGON_MAX + 1;

// The shift is done in int and the cast drops the excess: 0x3412 gives 0x34 | 0x341200, cut to
// 0x1234.
uint16_t swapped(uint16_t v) {
    return static_cast<uint16_t>(v >> 8 | v << 8);
}

// ---- Reading -------------------------------------------------------------------------------

// The next record byte, or -1 (slide_end set) at the end of the file.
int next_byte() {
    SlideState& s = slide;
    // Equal counters mean the buffer is used up, also at the start of a pass when both are 0. A
    // read of 0 bytes leaves them equal, so no stale byte can be returned afterwards.
    if (s.taken == s.buffered) {
        s.taken = 0;
        s.buffered = s.stream ? dos::fread(s.buffer, 1, sizeof s.buffer, s.stream) : 0;
        if (s.buffered == 0) {
            s.slide_end = true;
            return -1;
        }
    }
    return s.buffer[s.taken++];
}

// Low byte first, then swapped if the header asked for it. A file ending between the two bytes
// counts as ended, and w is left unchanged.
bool next_word(uint16_t& w) {
    const int lo = next_byte();
    const int hi = lo < 0 ? -1 : next_byte();
    if (hi < 0) return false;
    w = static_cast<uint16_t>(lo | hi << 8);
    if (slide.slide_swap) w = swapped(w);
    return true;
}

bool next_signed_byte(int32_t& v) {
    const int b = next_byte();
    if (b < 0) return false;
    // Sign-extended only after the end test, so a byte of 0xFF is a valid -1 and is not mistaken
    // for the end of the file.
    v = static_cast<int8_t>(static_cast<uint8_t>(b));
    return true;
}

bool next_signed_word(int32_t& v) {
    uint16_t w = 0;
    if (!next_word(w)) return false;
    v = static_cast<int16_t>(w);
    return true;
}

// Reads 19 bytes to learn the level, then starts again and reads the whole header of the form that
// level selects. Any failure sets slide_end and leaves identified false, which keeps run_records
// from touching the records.
void read_header() {
    SlideState& s = slide;
    uint8_t h[OLD_HEADER_SIZE] = {};
    if (dos::fread(h, 1, LEVEL_AT + 1, s.stream) < LEVEL_AT + 1) {
        s.slide_end = true;
        return;
    }
    s.slide_swap = false;
    s.level = h[LEVEL_AT];
    s.new_form = s.level > 1;
    const size_t size = s.new_form ? NEW_HEADER_SIZE : OLD_HEADER_SIZE;
    if (dos::fseek(s.stream, 0, SEEK_SET) != 0 || dos::fread(h, 1, size, s.stream) < size) {
        s.slide_end = true;
        return;
    }
    s.type = h[17];
    s.high_x = le_u16(h + 19);
    s.high_y = le_u16(h + 21);
    if (s.new_form) {
        // The new form stores the ratio as an integer in ten-millionths: 13333333 becomes
        // 1.3333333.
        s.aspect_ratio = le_u32(h + 23) / 10000000.0;
        s.hardware_fill = le_u16(h + 27);
        // A file written high byte first shows 0x3412 here. The 16-bit fields already taken are
        // swapped on the spot, and next_word swaps the later ones; the aspect ratio is read low
        // byte first in both cases.
        if (le_u16(h + 29) != BYTE_ORDER_TEST) {
            s.slide_swap = true;
            s.high_x = swapped(s.high_x);
            s.high_y = swapped(s.high_y);
            s.hardware_fill = swapped(s.hardware_fill);
        }
        drawing.ext_max.x = s.high_x;
        drawing.ext_max.y = s.high_y;
    } else {
        s.aspect_ratio = le_f64(h + 23);
        s.hardware_fill = le_u16(h + 31);
    }
    // Tested only after the fields are stored, so those fields mean something only while
    // identified is true.
    if (std::memcmp(h, IDENTIFICATION, IDENTIFICATION_COMPARED) != 0) {
        s.slide_end = true;
        return;
    }
    s.identified = true;
    // The records follow the header directly, at 31 or 34; each pass seeks here, so a slide can be
    // drawn again without being reopened.
    s.records_start = static_cast<long>(size);
}

// ---- Drawing -------------------------------------------------------------------------------

struct Pass {
    // False for a counting pass, which reads and checks every record the same way but puts nothing
    // on the screen.
    bool draw = true;
    // The current viewport's window mapping, read once per pass.
    double scale_x = 1, scale_y = 1;
    int64_t offset_x = 0, offset_y = 0;
    bool y_up = false, view_3d = false;
    // The point that offset records are relative to, kept unscaled so that rounding does not build
    // up over a long chain. 64 bits leave room for the sums.
    int64_t last_x = START_POINT, last_y = START_POINT;  // slide coordinates
    // The previous vector's from point, scaled; unset until a vector has been read.
    bool previous_set = false;
    int32_t previous_x = 0, previous_y = 0;
};

// Points to a local of run_records. scaled_x, scaled_y and to_screen_point use it without a test,
// so they may be called only while a pass runs.
Pass* pass = nullptr;  // the pass running
int32_t scaled_x(int64_t x) {
    return pixel_to_int32(static_cast<double>(x) * pass->scale_x);
}
int32_t scaled_y(int64_t y) {
    return pixel_to_int32(static_cast<double>(y) * pass->scale_y);
}

// A scaled point on the screen: projected first when the Camera turned the view.
void to_screen_point(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    const Pass& p = *pass;
    if (p.view_3d) {
        // The slide is a flat picture lying in the plane z = 0.
        double px = x, py = y, pz = 0;
        project_point(px, py, pz);
        x = pixel_to_int32(px);
        y = pixel_to_int32(py);
    }
    sx = static_cast<int32_t>(x - p.offset_x);
    // With y counted downwards the offset is the bottom reference: offset 200 and y 50 give row
    // 150.
    sy = static_cast<int32_t>(p.y_up ? y - p.offset_y : p.offset_y - y);
}

// Takes points that are scaled but not yet shifted, which lets the previous point be reused
// without scaling it again.
void vector_scaled(const Pass& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!p.draw) return;
    int32_t a = 0, b = 0, c = 0, d = 0;
    to_screen_point(x1, y1, a, b);
    to_screen_point(x2, y2, c, d);
    draw_line_solid(a, b, c, d, static_cast<int16_t>(slide.colour));
}

// Needs 3 to SLIDE_POLYGON_MAX vertices, which record checks before the call; the local arrays
// rely on it. In a turned view, or with area fills off, only the outline is drawn.
void polygon(const Pass& p) {
    SlideState& s = slide;
    const int n = s.polygon_count;
    if (!p.draw) return;
    if (render.area_fills_enabled && !p.view_3d) {
        int32_t xs[SLIDE_POLYGON_MAX], ys[SLIDE_POLYGON_MAX];
        for (int i = 0; i < n; ++i) to_screen_point(s.polygon_x[i], s.polygon_y[i], xs[i], ys[i]);
        fill_polygon(xs, ys, n, static_cast<int16_t>(s.colour));
    }
    for (int i = 0; i + 1 < n; ++i)
        vector_scaled(p, s.polygon_x[i], s.polygon_y[i], s.polygon_x[i + 1], s.polygon_y[i + 1]);
    // The closing edge: for 4 vertices the loop draws 0-1, 1-2 and 2-3, and this adds 0-3.
    vector_scaled(p, s.polygon_x[0], s.polygon_y[0], s.polygon_x[n - 1], s.polygon_y[n - 1]);
}

// One record after its first word; false ends the pass.
bool record(Pass& p, uint16_t w) {
    SlideState& s = slide;
    const int kind = w >> 8;
    // The low byte as a signed x offset, used by the 0xFB and 0xFE records only.
    const int32_t low = static_cast<int8_t>(static_cast<uint8_t>(w & 0xFF));
    switch (kind) {
        // Both ends are relative to the last point as it stood before this record, and the from
        // point becomes the new last point. From last (100, 50), the offsets 5, -2, 10, 0 draw
        // (105, 48) to (110, 50) and leave last at (105, 48).
        case 0xFB: {  // offset vector
            int32_t dy1 = 0, dx2 = 0, dy2 = 0;
            if (!next_signed_byte(dy1) || !next_signed_byte(dx2) || !next_signed_byte(dy2))
                return false;
            ++s.counts.offset_vectors;
            const int64_t fx = p.last_x + low, fy = p.last_y + dy1;
            const int64_t tx = p.last_x + dx2, ty = p.last_y + dy2;
            p.previous_x = scaled_x(fx), p.previous_y = scaled_y(fy);
            p.previous_set = true;
            vector_scaled(p, p.previous_x, p.previous_y, scaled_x(tx), scaled_y(ty));
            p.last_x = fx, p.last_y = fy;
            return true;
        }
        case 0xFC:
            if (w == END_WORD) {
                ++s.counts.ends;
                s.ended = SlideEnd::end_record;
                return false;
            }
            ++s.counts.skipped;
            return true;
        case 0xFD: {  // solid fill
            int32_t x = 0, y = 0;
            if (!next_signed_word(x) || !next_signed_word(y)) return false;
            // A y of 0 or more is a vertex; a negative y is a marker that opens a polygon when
            // none is collected and closes it otherwise. The x of a marker is read but not used.
            if (y >= 0) {
                ++s.counts.fill_vertices;
                if (s.polygon_count < SLIDE_POLYGON_MAX) {
                    s.polygon_x[s.polygon_count] = scaled_x(x);
                    s.polygon_y[s.polygon_count] = scaled_y(y);
                }
                // Counting goes one past the stored vertices: a polygon of 15 ends with a count of
                // 11, which the closing marker then refuses.
                if (s.polygon_count < POLYGON_COUNT_CAP) ++s.polygon_count;
                return true;
            }
            if (s.polygon_count == 0) {
                ++s.counts.fill_starts;
                return true;
            }
            const int n = s.polygon_count;
            // The only error inside the records that is reported, and only when drawing; the rest
            // of the slide is given up.
            if (n < 3 || n > SLIDE_POLYGON_MAX) {
                s.polygon_count = 0;
                s.ended = SlideEnd::bad_polygon;
                s.slide_end = true;
                if (p.draw) message_pair("Bad polygon entity", "");
                return false;
            }
            ++s.counts.polygons;
            polygon(p);
            s.polygon_count = 0;
            return true;
        }
        // Moves the last point by the offsets and joins it to the previous from point. After a
        // vector from (100, 50), offsets 3 and 4 draw (103, 54) to (100, 50), and (103, 54) is the
        // start for the next one.
        case 0xFE: {  // common endpoint vector
            int32_t dy = 0;
            if (!next_signed_byte(dy)) return false;
            ++s.counts.common_endpoints;
            p.last_x += low, p.last_y += dy;
            const int32_t nx = scaled_x(p.last_x), ny = scaled_y(p.last_y);
            // At the very start there is no previous vector to join: nothing is drawn.
            if (p.previous_set) vector_scaled(p, nx, ny, p.previous_x, p.previous_y);
            p.previous_x = nx, p.previous_y = ny;
            p.previous_set = true;
            return true;
        }
        case 0xFF: {  // colour
            ++s.counts.colours;
            uint16_t c = static_cast<uint16_t>(w & 0xFF);
            // Stored in a counting pass as well, so counting can change the colour the next
            // drawing starts with.
            s.colour = reader_colour(c);
            if (p.draw) display_ops.entity_pen(s.colour);
            return true;
        }
        // The other kinds take the high bytes from 0xFB up, so a from x is at most 0xFAFF (64255).
        // It is used unsigned, while the other three words are signed.
        default: {  // vector: w is from x
            int32_t fy = 0, tx = 0, ty = 0;
            if (!next_signed_word(fy) || !next_signed_word(tx) || !next_signed_word(ty))
                return false;
            ++s.counts.vectors;
            p.previous_x = scaled_x(w), p.previous_y = scaled_y(fy);
            p.previous_set = true;
            vector_scaled(p, p.previous_x, p.previous_y, scaled_x(tx), scaled_y(ty));
            p.last_x = w, p.last_y = fy;
            return true;
        }
    }
}

void run_records(bool draw) {
    SlideState& s = slide;
    s.counts = SlideCounts{};
    if (!s.stream || !s.identified) {
        s.ended = SlideEnd::not_a_slide;
        return;
    }
    // Bytes read ahead by an earlier pass belong to another file position and must be dropped
    // along with the seek.
    s.buffered = s.taken = 0;
    s.slide_end = dos::fseek(s.stream, s.records_start, SEEK_SET) != 0;
    // A pass stopped by a key may have left a half-collected polygon.
    s.polygon_count = 0;
    // The result unless something below sets another, so a reader that runs out in the middle of a
    // record needs no code of its own.
    s.ended = SlideEnd::short_read;
    Pass p;
    p.draw = draw;
    const Viewport& vp = viewport_now();
    p.scale_x = vp.scale_x, p.scale_y = vp.scale_y;
    p.offset_x = vp.offset_x, p.offset_y = vp.offset_y;
    p.y_up = y_axis_upwards();
    p.view_3d = viewing.view_3d != 0;
    pass = &p;
    // Vectors may come before the first colour record, so the pen starts with the colour kept in
    // slide.
    if (draw) display_ops.entity_pen(s.colour);
    while (!s.slide_end) {
        // Looked at between records only, so a record is never left half read.
        if (draw && bios::key_waiting()) {
            s.ended = SlideEnd::key;
            break;
        }
        uint16_t w = 0;
        if (!next_word(w) || !record(p, w)) break;
    }
    pass = nullptr;
}

}  // namespace

const char* slide_end_name(SlideEnd end) {
    switch (end) {
        case SlideEnd::none:
            return "none";
        case SlideEnd::end_record:
            return "end_record";
        case SlideEnd::short_read:
            return "short_read";
        case SlideEnd::key:
            return "key";
        case SlideEnd::bad_polygon:
            return "bad_polygon";
        case SlideEnd::not_a_slide:
            return "not_a_slide";
    }
    return "none";
}

void reset_slide() {
    // Must come before the assignment, which would lose the stream pointer.
    if (slide.stream) dos::fclose(slide.stream);
    slide = SlideState{};
}

bool open_slide(const char* path, bool fit) {
    close_slide();
    SlideState& s = slide;
    // The colour is carried over the reset, since it lasts from one slide to the next.
    const uint16_t colour = s.colour;
    s = SlideState{};
    s.colour = colour;
    s.slide_end = false;
    s.stream = open_shared(path, "rb");
    if (!s.stream) {
        s.slide_end = true;
        message_pair("Error opening slide", "");
        return false;
    }
    reset_inserts();
    // Cleared so that no extents of an earlier drawing remain; read_header then fills the maximum
    // for the new form.
    drawing.ext_min = Vector3{0, 0, 0};
    drawing.ext_max = Vector3{0, 0, 0};
    read_header();
    // Has to follow read_header, because the extents and fit_slide's screen size and aspect ratio
    // come from there.
    if (fit) {
        set_view_direction(0, 0, 1, drawing.ext_min, drawing.ext_max, display_state.pixel_aspect);
        fit_slide();
    }
    set_up_view();
    // On false after a successful open the stream is still held until close_slide or reset_slide.
    return s.identified;
}

// Counts, colour and the way the last pass ended stay readable after closing.
void close_slide() {
    free_inserts();
    if (slide.stream) dos::fclose(slide.stream);
    slide.stream = nullptr;
    slide.identified = false;
    slide.slide_end = true;
}

void fit_slide() {
    const SlideState& s = slide;
    Viewport& vp = viewport_now();
    const double w = static_cast<double>(static_cast<int32_t>(vp.clip_right - vp.clip_left - 2));
    const double h = static_cast<double>(static_cast<int32_t>(vp.clip_bottom - vp.clip_top - 2));
    const double pixel_aspect = display_state.pixel_aspect;
    // A slide made on a screen area of exactly this size and pixel shape needs no fitting, so
    // scales and offsets stay untouched.
    if (s.high_x == w && s.high_y == h && s.aspect_ratio == pixel_aspect) return;
    // A slide without a screen size, or a viewport without an area, keeps scale 1 on that
    // axis rather than dividing by zero; an aspect ratio that is no positive number counts
    // as the viewport's own.
    const double r = h > 0 && pixel_aspect > 0 ? (w / h) / pixel_aspect : 1;
    const double aspect = std::isfinite(s.aspect_ratio) && s.aspect_ratio > 0 ? s.aspect_ratio : r;
    double sx = s.high_x > 0 && w > 0 ? w / s.high_x : 1;
    double sy = s.high_y > 0 && h > 0 ? h / s.high_y : 1;
    // Both scales fill the viewport at first, then the axis with room to spare is reduced. With r
    // 1.5 and a slide aspect of 2, sy is multiplied by 0.75; with an aspect of 1.2, sx is
    // multiplied by 0.8.
    if (r < aspect)
        sy = (r / aspect) * sy;
    else
        sx = (aspect / r) * sx;
    vp.scale_x = vp.full_scale_x = sx;
    vp.scale_y = vp.full_scale_y = sy;
    // Changed relative to their present values, so every fit that gets this far moves them one
    // further.
    vp.full_offset_x -= 1;
    vp.full_offset_y -= 1;
    vp.offset_x = vp.full_offset_x;
    vp.offset_y = vp.full_offset_y;
}

void draw_slide() {
    // The background is chosen against the default pen: 7 when that pen is 0, otherwise 0.
    clear_viewport(viewport_now(), default_pen_colour() == 0 ? 7 : 0);
    run_records(true);
    if (!keeps_acad_colour_numbers()) display_ops.pen_color(7);
}

void count_slide_records() {
    run_records(false);
}

}  // namespace virda

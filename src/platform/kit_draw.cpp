// Pixels, lines, rectangles and rounded rectangles in the current port.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#if defined(__x86_64__)
#include <immintrin.h>
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif
#endif

#include "platform/kit.h"
#include "platform/kit_state.h"

namespace virda::kit {

namespace {

constexpr int INVERT = -1;

bool one_bit() {
    return state().mode->bits_per_pixel == 1;
}

// 1-bit modes store a set pixel as 15 so that the hosts show it white.
void apply(uint8_t& p, uint8_t value, int op) {
    if (one_bit()) {
        bool on = p != 0;
        if (op == INVERT)
            on = !on;
        else if (op == 2)
            on = on != (value != 0);
        else
            on = value != 0;
        p = on ? 15 : 0;
        return;
    }
    if (op == INVERT)
        p ^= 15;
    else if (op == 2)
        p ^= value;
    else
        p = value;
}

uint8_t& pixel_at(int x, int y) {
    Screen& sc = state().screen;
    return sc.pixels[sc.at(x, y)];
}

bool inside(const Clip& c, int x, int y) {
    return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

struct Box {
    int left, top, right, bottom;  // screen coordinates
};

Box screen_box(const Rect* r) {
    const Port* p = state().port;
    return Box{r->left + p->origin_x, r->top + p->origin_y, r->right + p->origin_x,
               r->bottom + p->origin_y};
}

void fill_box(const Box& b, int op, uint8_t value) {
    const Clip c = port_clip();
    const int top = std::max(b.top, c.top), bottom = std::min(b.bottom, c.bottom);
    const int left = std::max(b.left, c.left), right = std::min(b.right, c.right);
    if (left <= right && op != INVERT && op != 2 && !one_bit()) {
        // Clearing a viewport or the screen, the common case: whole rows set at once.
        for (int y = top; y <= bottom; ++y)
            std::memset(&pixel_at(left, y), value, static_cast<size_t>(right - left + 1));
    } else {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) apply(pixel_at(x, y), value, op);
    }
    note_drawing();
}

void span(int y, int x1, int x2, const Clip& c, int op, uint8_t value) {
    if (y < c.top || y > c.bottom) return;
    x1 = std::max(x1, c.left);
    x2 = std::min(x2, c.right);
    for (int x = x1; x <= x2; ++x) apply(pixel_at(x, y), value, op);
}

void vertical(int x, int y1, int y2, const Clip& c, int op, uint8_t value) {
    if (x < c.left || x > c.right) return;
    y1 = std::max(y1, c.top);
    y2 = std::min(y2, c.bottom);
    for (int y = y1; y <= y2; ++y) apply(pixel_at(x, y), value, op);
}

// Row insets of a rectangle whose corners are quarter ellipses of the given sizes; rows
// mirror top to bottom so that the shape is symmetric.
std::vector<int> round_insets(const Box& b, int width, int height) {
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    const int rx = std::min(std::max(width, 0) / 2, w / 2),
              ry = std::min(std::max(height, 0) / 2, h / 2);
    std::vector<int> insets(static_cast<size_t>(h), 0);
    if (rx <= 0 || ry <= 0) return insets;
    for (int i = 0; i < h; ++i) {
        const int d = std::min(i, h - 1 - i);
        if (d >= ry) continue;
        const double t = (ry - d - 0.5) / ry;
        insets[static_cast<size_t>(i)] =
            rx - static_cast<int>(std::floor(rx * std::sqrt(1.0 - t * t) + 0.5));
    }
    return insets;
}

void round_rect(const Rect* r, int width, int height, bool frame) {
    if (!r || r->left > r->right || r->top > r->bottom) return;
    const Box b = screen_box(r);
    const Clip c = port_clip();
    const Port* p = state().port;
    const int op = frame ? p->write_mode : INVERT;
    const uint8_t value = colour_bits(p->pen_colour);
    const std::vector<int> insets = round_insets(b, width, height);
    const int h = static_cast<int>(insets.size());
    for (int i = 0; i < h; ++i) {
        const int y = b.top + i, in = insets[static_cast<size_t>(i)];
        const int a = b.left + in, z = b.right - in;
        if (!frame) {
            span(y, a, z, c, op, value);
            continue;
        }
        if (i == 0 || i == h - 1) {
            span(y, a, z, c, op, value);
            continue;
        }
        // A pixel is on the outline when a neighbour above or below lies outside the shape.
        const int neighbour =
            std::max(insets[static_cast<size_t>(i - 1)], insets[static_cast<size_t>(i + 1)]);
        const int left_end = std::max(a, b.left + neighbour - 1);
        const int right_start = std::max(std::min(z, b.right - neighbour + 1), left_end + 1);
        span(y, a, left_end, c, op, value);
        span(y, right_start, z, c, op, value);
    }
    note_drawing();
}

}  // namespace

uint8_t colour_bits(int colour) {
    if (one_bit()) return colour != 0 ? 1 : 0;
    return static_cast<uint8_t>(colour & 15);
}

void plot(int x, int y, uint8_t value, int write_mode) {
    const Screen& sc = state().screen;
    if (x < 0 || y < 0 || x >= sc.width || y >= sc.height) return;
    apply(pixel_at(x, y), value, write_mode);
}

// Rows visited in turn by a steep line (see straight_line); odd, so that consecutive stores
// fall in different rows of a power-of-two wide screen's cache sets.
constexpr int ROW_PASSES = 17;

namespace {

// A line that steps a row at every pixel puts each store in a row of its own, and the stores
// queue on the few cache sets those rows share (three times slower at 1024 bytes a row,
// before the screen's pitch). Each pixel lies at its own i, so the pixels can be set in any
// order: a long steep line is visited in ROW_PASSES interleaved passes, each pixel once.
int row_passes(ptrdiff_t along, int n) {
    return (along == 1 || along == -1 || n < 4 * ROW_PASSES) ? 1 : ROW_PASSES;
}

// Exact division of a line's numerators by 2n or 2m, as a multiplication by a reciprocal.
// Inside any screen (n below 2048) every numerator is below 2^24, and for a below 2^24 and
// d at most 4094, a * ceil(2^36 / d) >> 36 is a / d rounded down (a d < 2^36): one 64-bit
// multiplication, its reciprocals worked out when compiling. Longer lines take a 128-bit one.
constexpr int SHORT_LINE = 2048;
constexpr int SHORT_SHIFT = 36;
constexpr auto SHORT_RECIPROCALS = [] {
    std::array<uint64_t, SHORT_LINE> r{};
    for (int n = 1; n < SHORT_LINE; ++n) {
        const uint64_t d = 2 * static_cast<uint64_t>(n);
        r[static_cast<size_t>(n)] = ((uint64_t{1} << SHORT_SHIFT) + d - 1) / d;
    }
    return r;
}();

// a / 2n rounded down, for the numerators of a line with n below SHORT_LINE.
struct ShortDivision {
    uint64_t reciprocal;
    explicit ShortDivision(int n) : reciprocal(SHORT_RECIPROCALS[static_cast<size_t>(n)]) {}
    uint64_t operator()(uint64_t a) const { return a * reciprocal >> SHORT_SHIFT; }
};

// a / 2n rounded down, for any a and n.
struct LongDivision {
    uint64_t reciprocal;
    explicit LongDivision(int n) : reciprocal(~uint64_t{0} / (2 * static_cast<uint64_t>(n)) + 1) {}
    uint64_t operator()(uint64_t a) const {
        return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * reciprocal) >> 64);
    }
};

// count pixels of colour from first. The runs of a chord are a few pixels each: two
// overlapping stores of the run's size class set them without a call.
inline void fill_run(uint8_t* first, size_t count, uint8_t colour) {
    const uint64_t v = 0x0101010101010101u * colour;
    if (count >= 8 && count <= 16) {
        std::memcpy(first, &v, 8);
        std::memcpy(first + count - 8, &v, 8);
    } else if (count >= 4 && count < 8) {
        const auto w = static_cast<uint32_t>(v);
        std::memcpy(first, &w, 4);
        std::memcpy(first + count - 4, &w, 4);
    } else if (count >= 2 && count < 4) {
        const auto w = static_cast<uint16_t>(v);
        std::memcpy(first, &w, 2);
        std::memcpy(first + count - 2, &w, 2);
    } else if (count == 1) {
        *first = colour;
    } else {
        std::memset(first, colour, count);
    }
}

// A shallow line along a row (|along| 1): its pixels as runs of equal k. The run of k starts
// at the first i with 2 i m + n >= 2 n k, (2 n k - n) / 2m rounded up.
template <typename Division>
void shallow_runs(uint8_t* px, ptrdiff_t along, ptrdiff_t across, int n, int m, uint8_t colour,
                  bool exclusive_or) {
    const uint64_t twice_n = 2 * static_cast<uint64_t>(n), twice_m = 2 * static_cast<uint64_t>(m);
    const Division divided(m > 0 ? m : 1);
    int start = 0;
    for (uint64_t k = 0; start <= n; ++k) {
        int next = n + 1;
        if (m > 0) {
            const uint64_t to = divided(twice_n * (k + 1) - static_cast<uint64_t>(n) + twice_m - 1);
            if (to < static_cast<uint64_t>(next)) next = static_cast<int>(to);
        }
        uint8_t* row = px + static_cast<ptrdiff_t>(k) * across;
        uint8_t* first = along > 0 ? row + start : row - (next - 1);
        const size_t count = static_cast<size_t>(next - start);
        if (exclusive_or) {
            for (size_t j = 0; j < count; ++j) first[j] ^= colour;
        } else {
            fill_run(first, count, colour);
        }
        start = next;
    }
}

// The pixels of straight_line one at a time. ACROSS is the step across when it is one
// column (a steep line: 1 or -1, no multiplication by it), else 0 and across is used.
template <int ACROSS, typename Division>
void pixel_steps(uint8_t* px, ptrdiff_t along, ptrdiff_t across, int n, int m, uint8_t colour,
                 bool exclusive_or) {
    const Division divided(n);
    const uint64_t step = 2 * static_cast<uint64_t>(m);
    const auto offset = [divided, across](uint64_t at) {
        const auto k = static_cast<ptrdiff_t>(divided(at));
        return ACROSS != 0 ? k * ACROSS : k * across;
    };
    const int passes = row_passes(along, n);
    const ptrdiff_t pass_along = along * passes;
    const uint64_t pass_step = step * static_cast<uint64_t>(passes);
    for (int first = 0; first < passes; ++first) {
        uint8_t* p = px + along * first;
        uint64_t numerator = static_cast<uint64_t>(n) + step * static_cast<uint64_t>(first);
        if (exclusive_or) {
            for (int i = first; i <= n; i += passes, p += pass_along, numerator += pass_step)
                p[offset(numerator)] ^= colour;
        } else {
            for (int i = first; i <= n; i += passes, p += pass_along, numerator += pass_step)
                p[offset(numerator)] = colour;
        }
    }
}

#if defined(__x86_64__)
// One pass of pixel_steps four pixels at a time, on processors with AVX2: the four numerators
// divided and the four addresses worked out in one register each, and the pixels set from
// the register's lanes (through memory, each load waited for the wide store). For a short
// line from n 9 on, whose reciprocal is below 2^32.
template <bool EXCLUSIVE_OR>
[[gnu::target("avx2")]] inline void pass_by_four(uint8_t* p, ptrdiff_t along, ptrdiff_t across,
                                                 int count, uint64_t numerator, uint64_t step,
                                                 uint64_t reciprocal, uint8_t colour) {
    const __m256i r = _mm256_set1_epi64x(static_cast<long long>(reciprocal));
    const __m256i across4 = _mm256_set1_epi64x(across);
    const __m256i along4 = _mm256_set1_epi64x(4 * along);
    const __m256i step4 = _mm256_set1_epi64x(static_cast<long long>(4 * step));
    const auto wide = [](uint64_t v) { return static_cast<long long>(v); };
    const auto address = [&wide](const uint8_t* q) { return wide(reinterpret_cast<uintptr_t>(q)); };
    __m256i numerators = _mm256_setr_epi64x(wide(numerator), wide(numerator + step),
                                            wide(numerator + 2 * step), wide(numerator + 3 * step));
    __m256i rows = _mm256_setr_epi64x(address(p), address(p + along), address(p + 2 * along),
                                      address(p + 3 * along));
    const auto set = [colour](uint64_t address) {
        uint8_t& q = *reinterpret_cast<uint8_t*>(address);
        q = EXCLUSIVE_OR ? q ^ colour : colour;
    };
    const __m256i first_numerators = numerators, first_rows = rows;
    // count is at least four: the last group of four may start before the last one ended.
    int i = 0;
    for (;;) {
        const __m256i k = _mm256_srli_epi64(_mm256_mul_epu32(numerators, r), SHORT_SHIFT);
        const __m256i at = _mm256_add_epi64(rows, _mm256_mul_epi32(k, across4));
        const __m128i low = _mm256_castsi256_si128(at), high = _mm256_extracti128_si256(at, 1);
        set(static_cast<uint64_t>(_mm_cvtsi128_si64(low)));
        set(static_cast<uint64_t>(_mm_extract_epi64(low, 1)));
        set(static_cast<uint64_t>(_mm_cvtsi128_si64(high)));
        set(static_cast<uint64_t>(_mm_extract_epi64(high, 1)));
        i += 4;
        if (i + 4 <= count) {
            numerators = _mm256_add_epi64(numerators, step4);
            rows = _mm256_add_epi64(rows, along4);
            continue;
        }
        if (i == count || EXCLUSIVE_OR) break;
        // The last four pixels, some of them set again with the same value: no loop of one to
        // three pixels whose end the processor cannot foresee.
        i = count - 4;
        numerators = _mm256_add_epi64(first_numerators,
                                      _mm256_set1_epi64x(wide(static_cast<uint64_t>(i) * step)));
        rows = _mm256_add_epi64(first_rows, _mm256_set1_epi64x(i * along));
    }
    for (; i < count; ++i) {
        const uint64_t at = numerator + static_cast<uint64_t>(i) * step;
        set(reinterpret_cast<uintptr_t>(p + i * along) +
            static_cast<uint64_t>(static_cast<ptrdiff_t>(at * reciprocal >> SHORT_SHIFT) * across));
    }
}

// The C library's own record of the processor where it keeps one: asking the compiler's
// runtime would run its probe of the processor at every start, --info's too.
bool has_avx2() {
#if defined(CPU_FEATURE_ACTIVE)
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return __builtin_cpu_supports("avx2");
#endif
}

bool line_vectors = has_avx2();

// pixel_steps for a short line with AVX2, pass by pass (each of at least four pixels).
[[gnu::target("avx2")]] void pixel_steps_by_four(uint8_t* px, ptrdiff_t along, ptrdiff_t across,
                                                 int n, int m, uint8_t colour, bool exclusive_or) {
    const uint64_t reciprocal = SHORT_RECIPROCALS[static_cast<size_t>(n)];
    const uint64_t step = 2 * static_cast<uint64_t>(m);
    const int passes = row_passes(along, n);
    for (int first = 0; first < passes; ++first) {
        uint8_t* const p = px + along * first;
        const int count = (n - first) / passes + 1;
        const uint64_t numerator = static_cast<uint64_t>(n) + step * static_cast<uint64_t>(first);
        const uint64_t pass_step = step * static_cast<uint64_t>(passes);
        if (exclusive_or)
            pass_by_four<true>(p, along * passes, across, count, numerator, pass_step, reciprocal,
                               colour);
        else
            pass_by_four<false>(p, along * passes, across, count, numerator, pass_step, reciprocal,
                                colour);
    }
}
#else
bool line_vectors = false;
#endif

template <typename Division>
void line_pixels(uint8_t* px, ptrdiff_t along, ptrdiff_t across, int n, int m, uint8_t colour,
                 bool exclusive_or) {
    if ((along == 1 || along == -1) && n >= 4 * m)
        shallow_runs<Division>(px, along, across, n, m, colour, exclusive_or);
#if defined(__x86_64__)
    else if (std::is_same_v<Division, ShortDivision> && n >= 9 && line_vectors)
        pixel_steps_by_four(px, along, across, n, m, colour, exclusive_or);
#endif
    else if (across == 1)
        pixel_steps<1, Division>(px, along, across, n, m, colour, exclusive_or);
    else if (across == -1)
        pixel_steps<-1, Division>(px, along, across, n, m, colour, exclusive_or);
    else
        pixel_steps<0, Division>(px, along, across, n, m, colour, exclusive_or);
}

}  // namespace

// A line of n + 1 pixels from px (n at least 3: shorter ones are set where the line is taken
// apart), one step along at each, k steps across at the i-th, k = (2 i m + n) / 2n rounded
// down, divided exactly by a multiplication with the reciprocal of 2n. Inline there: the call
// and its saved registers were a twentieth of a drawing of circles, whose chords are a few
// pixels each.
static inline void straight_line(uint8_t* px, ptrdiff_t along, ptrdiff_t across, int n, int m,
                                 uint8_t colour, bool exclusive_or) {
    if (n < SHORT_LINE)
        line_pixels<ShortDivision>(px, along, across, n, m, colour, exclusive_or);
    else
        line_pixels<LongDivision>(px, along, across, n, m, colour, exclusive_or);
}

namespace {

// What every segment of one call draws with: the port's clip on the screen, its colour and
// write mode, and whether a line lying inside may go straight along the framebuffer.
struct Pen {
    Clip clip;
    uint8_t value;
    int op;
    bool direct;
    int origin_x, origin_y;
    uint8_t* pixels;
    ptrdiff_t row;
};

Pen pen_of(const Port* p) {
    const int op = p->write_mode;
    Screen& sc = state().screen;
    return Pen{port_clip(),
               colour_bits(p->pen_colour),
               op,
               !one_bit() && (op == 0 || op == 2),
               p->origin_x,
               p->origin_y,
               sc.pixels.data(),
               static_cast<ptrdiff_t>(sc.pitch)};
}

// The usual case (the program clips its lines first): the whole line lies inside, so it goes
// straight along the framebuffer, with the same pixels as the stepping loop of segment but
// without its chain of decisions (n steps along the longer axis, m across). pen.direct.
// Always inline: a call for each chord of a circle was a twentieth of a drawing of circles.
[[gnu::always_inline]] inline void inside_line(const Pen& pen, int x0, int y0, int x1, int y1) {
    uint8_t* px = pen.pixels + static_cast<ptrdiff_t>(y0) * pen.row + x0;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    if ((dx | dy) == 0) {
        // A line of one pixel, the most common one in a drawing seen whole.
        *px = pen.op != 0 ? *px ^ pen.value : pen.value;
        return;
    }
    const ptrdiff_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? pen.row : -pen.row;
    const int n = std::max(dx, dy);
    if (n <= 2) {
        // Two or three pixels (a small circle's chords, a text's strokes seen from afar): the
        // ends, and for three the middle one, (dx + 1) / 2 and (dy + 1) / 2 on, as the rule
        // gives. Each pixel once, for exclusive-or.
        const auto set = [&pen](uint8_t* q) { *q = pen.op != 0 ? *q ^ pen.value : pen.value; };
        set(px);
        set(px + sx * dx + sy * dy);
        if (n == 2) set(px + sx * ((dx + 1) / 2) + sy * ((dy + 1) / 2));
        return;
    }
    const bool x_longer = dx >= dy;
    straight_line(px, x_longer ? sx : sy, x_longer ? sy : sx, n, x_longer ? dy : dx, pen.value,
                  pen.op != 0);
}

// The line from (x0, y0) to (x1, y1), screen coordinates, both ends drawn. False when it lies
// wholly beyond the clip and nothing was looked at.
bool segment(const Pen& pen, int x0, int y0, int x1, int y1) {
    const Clip& c = pen.clip;
    if (std::max(x0, x1) < c.left || std::min(x0, x1) > c.right || std::max(y0, y1) < c.top ||
        std::min(y0, y1) > c.bottom)
        return false;
    if (pen.direct && inside(c, x0, y0) && inside(c, x1, y1)) {
        inside_line(pen, x0, y0, x1, y1);
        return true;
    }
    const uint8_t value = pen.value;
    const int op = pen.op;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (inside(c, x0, y0)) apply(pixel_at(x0, y0), value, op);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return true;
}

}  // namespace

void line_to(int16_t x, int16_t y) {
    Port* p = state().port;
    const Pen pen = pen_of(p);
    const int x0 = p->pen_x + pen.origin_x, y0 = p->pen_y + pen.origin_y;
    p->pen_x = x;
    p->pen_y = y;
    if (segment(pen, x0, y0, x + pen.origin_x, y + pen.origin_y)) note_drawing();
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Port* p = state().port;
    const Pen pen = pen_of(p);
    p->pen_x = x2;
    p->pen_y = y2;
    if (segment(pen, x1 + pen.origin_x, y1 + pen.origin_y, x2 + pen.origin_x, y2 + pen.origin_y))
        note_drawing();
}

void polyline(const Point* points, int count) {
    if (count <= 0) return;
    Port* p = state().port;
    const Pen pen = pen_of(p);
    const int ox = pen.origin_x, oy = pen.origin_y;
    bool drawn = false;
    if (count > 1) {
        int left = points[0].x, right = left, top = points[0].y, bottom = top;
        for (int i = 1; i < count; ++i) {
            left = std::min<int>(left, points[i].x);
            right = std::max<int>(right, points[i].x);
            top = std::min<int>(top, points[i].y);
            bottom = std::max<int>(bottom, points[i].y);
        }
        const Clip& c = pen.clip;
        if (pen.direct && left + ox >= c.left && right + ox <= c.right && top + oy >= c.top &&
            bottom + oy <= c.bottom) {
            // Every line lies inside: segment's first tests all hold.
            for (int i = 1; i < count; ++i)
                inside_line(pen, points[i - 1].x + ox, points[i - 1].y + oy, points[i].x + ox,
                            points[i].y + oy);
            drawn = true;
        } else {
            for (int i = 1; i < count; ++i)
                drawn |= segment(pen, points[i - 1].x + ox, points[i - 1].y + oy, points[i].x + ox,
                                 points[i].y + oy);
        }
    }
    p->pen_x = points[count - 1].x;
    p->pen_y = points[count - 1].y;
    // The host hears of it once for the whole chain.
    if (drawn) note_drawing();
}

void line_rel(int16_t dx, int16_t dy) {
    const Port* p = state().port;
    line_to(static_cast<int16_t>(std::clamp(p->pen_x + dx, -32768, 32767)),
            static_cast<int16_t>(std::clamp(p->pen_y + dy, -32768, 32767)));
}

void set_line_vectors(bool on) {
#if defined(__x86_64__)
    line_vectors = on && has_avx2();
#else
    (void)on;
#endif
}

void erase_rect(const Rect* r) {
    if (r) fill_box(screen_box(r), 0, colour_bits(state().port->back_colour));
}

void paint_rect(const Rect* r) {
    if (r) fill_box(screen_box(r), state().port->write_mode, colour_bits(state().port->pen_colour));
}

void invert_rect(const Rect* r) {
    if (r) fill_box(screen_box(r), INVERT, 0);
}

void frame_rect(const Rect* r) {
    if (!r || r->left > r->right || r->top > r->bottom) return;
    const Box b = screen_box(r);
    const Clip c = port_clip();
    const Port* p = state().port;
    const uint8_t value = colour_bits(p->pen_colour);
    // Each pixel once, so that an exclusive-or frame drawn twice leaves no trace.
    span(b.top, b.left, b.right, c, p->write_mode, value);
    if (b.bottom != b.top) span(b.bottom, b.left, b.right, c, p->write_mode, value);
    vertical(b.left, b.top + 1, b.bottom - 1, c, p->write_mode, value);
    if (b.right != b.left) vertical(b.right, b.top + 1, b.bottom - 1, c, p->write_mode, value);
    note_drawing();
}

void frame_round_rect(const Rect* r, int width, int height) {
    round_rect(r, width, height, true);
}
void invert_round_rect(const Rect* r, int width, int height) {
    round_rect(r, width, height, false);
}

}  // namespace virda::kit

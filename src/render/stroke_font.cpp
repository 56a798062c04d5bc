/*
 * Turns a compact text table of glyph strokes into one flat array of drawing records and hands out
 * pointers into it. The first request parses the whole table: each glyph becomes a run of line
 * records closed by a STROKE_END record, and the index where its run begins is kept beside the
 * array. Later requests only look up that index. A caller reads from the returned pointer up to
 * STROKE_END, in order, because some records continue from the point the previous one reached.
 */
#include "render/stroke_font.h"

#include <vector>

namespace virda {

namespace {

// Each glyph as its advance and its strokes: polylines of grid points "xy" (hex digits),
// separated by "|". A polyline's first two points make one line record, each further point
// a line from the current point.
struct GlyphSource {
    // In grid units, and without a gap to the next glyph: the digit 0 reaches x = 3 and has 3, an
    // exclamation mark lies wholly at x = 0 and has 0. It is narrowed to int8_t when compiled, so
    // it must not exceed 127.
    int advance;
    // In each point x comes first, then y. Capitals stand on y = 4 and reach y = 10 (A), while
    // descenders such as that of p go down to 2. A dot has to be written as the same point twice,
    // "04 04", since a polyline of one point leaves no record.
    const char* strokes;
};

// Codes 32 to 157. Empty strokes: a blank of advance 4.
constexpr GlyphSource GLYPHS[STROKE_GLYPH_COUNT] = {
    {4, ""},                                                 // 32 space
    {0, "0A 06|04 04"},                                      // !
    {2, "0A 08|2A 28"},                                      // "
    {4, "14 1A|34 3A|07 47|09 49"},                          // #
    {4, "05 14 34 45 46 37 17 08 09 1A 3A 49|2B 23"},        // $
    {4, "04 4A|09 0A 1A 19 09|45 44 34 35 45"},              // %
    {4, "44 08 09 1A 2A 39 38 05 14 24 46"},                 // &
    {0, "0A 08"},                                            // '
    {2, "2B 1A 08 06 14 23"},                                // (
    {2, "0B 1A 28 26 14 03"},                                // )
    {4, "25 29|05 49|09 45"},                                // *
    {4, "25 29|07 47"},                                      // +
    {1, "14 13 02"},                                         // ,
    {4, "07 47"},                                            // -
    {0, "04 04"},                                            // .
    {4, "04 4A"},                                            // /
    {3, "05 09 1A 2A 39 35 24 14 05"},                       // 0
    {3, "19 2A 24|14 34"},                                   // 1
    {3, "09 1A 2A 39 38 04 34"},                             // 2
    {3, "09 1A 2A 39 38 27 17|27 36 35 24 14 05"},           // 3
    {3, "24 2A 06 36"},                                      // 4
    {3, "3A 0A 07 27 36 35 24 14 05"},                       // 5
    {3, "39 2A 1A 09 05 14 24 35 36 27 17 06"},              // 6
    {3, "0A 3A 14"},                                         // 7
    {3, "17 08 09 1A 2A 39 38 27 17 06 05 14 24 35 36 27"},  // 8
    {3, "05 14 24 35 39 2A 1A 09 08 17 27 38"},              // 9
    {0, "08 08|05 05"},                                      // :
    {1, "18 18|15 14 03"},                                   // ;
    {3, "39 07 35"},                                         // <
    {4, "08 48|06 46"},                                      // =
    {3, "09 37 05"},                                         // >
    {4, "09 1A 3A 49 48 37 27 26|24 24"},                    // ?
    {4, "35 37 17 15 35 45 48 39 19 08 05 14 44"},           // @
    {4, "04 06 2A 46 44|06 46"},                             // A
    {4, "04 0A 3A 49 48 37 07|37 46 45 34 04"},              // B
    {4, "49 3A 1A 09 05 14 34 45"},                          // C
    {4, "04 0A 3A 49 45 34 04"},                             // D
    {4, "44 04 0A 4A|07 37"},                                // E
    {4, "04 0A 4A|07 37"},                                   // F
    {4, "49 3A 1A 09 05 14 34 45 47 27"},                    // G
    {4, "04 0A|44 4A|07 47"},                                // H
    {2, "04 24|14 1A|0A 2A"},                                // I
    {4, "4A 45 34 14 05"},                                   // J
    {4, "04 0A|4A 06|17 44"},                                // K
    {4, "0A 04 44"},                                         // L
    {6, "04 0A 37 6A 64"},                                   // M
    {4, "04 0A 44 4A"},                                      // N
    {4, "05 09 1A 3A 49 45 34 14 05"},                       // O
    {4, "04 0A 3A 49 48 37 07"},                             // P
    {4, "05 09 1A 3A 49 45 34 14 05|26 44"},                 // Q
    {4, "04 0A 3A 49 48 37 07|27 44"},                       // R
    {4, "49 3A 1A 09 08 17 37 46 45 34 14 05"},              // S
    {4, "0A 4A|24 2A"},                                      // T
    {4, "0A 05 14 34 45 4A"},                                // U
    {4, "0A 24 4A"},                                         // V
    {6, "0A 14 37 54 6A"},                                   // W
    {4, "04 4A|0A 44"},                                      // X
    {4, "0A 27 4A|27 24"},                                   // Y
    {4, "0A 4A 04 44"},                                      // Z
    {2, "2B 0B 03 23"},                                      // [
    {4, "0A 44"},                                            // backslash
    {2, "0B 2B 23 03"},                                      // ]
    {4, "08 2A 48"},                                         // ^
    {4, "03 43"},                                            // _
    {1, "0A 19"},                                            // `
    {4, "08 38 47 44|46 16 05 14 34 45"},                    // a
    {4, "0A 04|07 18 38 47 45 34 14 05"},                    // b
    {4, "47 38 18 07 05 14 34 45"},                          // c
    {4, "4A 44|47 38 18 07 05 14 34 45"},                    // d
    {4, "06 46 47 38 18 07 05 14 44"},                       // e
    {3, "14 19 2A 3A|07 27"},                                // f
    {4, "03 12 32 43 47 38 18 07 05 14 44"},                 // g
    {4, "04 0A|07 18 38 47 44"},                             // h
    {0, "04 08|0A 0A"},                                      // i
    {2, "28 23 12 02|2A 2A"},                                // j
    {4, "04 0A|05 38|16 44"},                                // k
    {1, "0A 05 14"},                                         // l
    {6, "04 08|07 18 28 37 34|37 48 58 67 64"},              // m
    {4, "04 08|07 18 38 47 44"},                             // n
    {4, "05 07 18 38 47 45 34 14 05"},                       // o
    {4, "02 08|07 18 38 47 45 34 14 05"},                    // p
    {4, "42 48|47 38 18 07 05 14 34 45"},                    // q
    {3, "04 08|06 28 38"},                                   // r
    {4, "47 38 18 07 16 36 45 34 14 05"},                    // s
    {3, "1A 15 24 34|08 38"},                                // t
    {4, "08 05 14 34 45|48 44"},                             // u
    {4, "08 24 48"},                                         // v
    {6, "08 14 36 54 68"},                                   // w
    {4, "04 48|08 44"},                                      // x
    {4, "08 05 14 44|48 43 32 12 03"},                       // y
    {4, "08 48 04 44"},                                      // z
    {2, "2B 1A 18 07 16 14 23"},                             // {
    {0, "0B 03"},                                            // |
    {2, "0B 1A 18 27 16 14 03"},                             // }
    {4, "06 17 36 47"},                                      // ~
    {2, "09 1A 29 18 09"},                                   // 127 degree
    {4, "2A 26|08 48|05 45"},                                // 128 plus-minus
    {4, "06 08 19 39 48 46 35 15 06|04 4A"},                 // 129 diameter
    {4, ""},
    {4, ""},
    {4, ""},
    {4, ""},                                              // 130-133
    {4, "08 38 47 44|46 16 05 14 34 45|19 1A 2A 29 19"},  // 134 a with ring
    {4, ""},
    {4, ""},
    {4, ""},
    {4, ""},  // 135-138
    {4, ""},
    {4, ""},
    {4, ""},
    {4, ""},                                                    // 139-142
    {4, "04 06 2A 46 44|06 46|1A 2B 3A"},                       // 143 A with ring
    {4, ""},                                                    // 144
    {6, "08 28 37 34 14 05 16 36|37 48 58 67 66 36|35 44 64"},  // 145 ae
    {6, "04 3A 6A|34 3A|17 37|34 64|37 57"},                    // 146 AE
    {4, ""},
    {4, ""},
    {4, ""},
    {4, ""},  // 147-150
    {4, ""},
    {4, ""},
    {4, ""},
    {4, ""},                               // 151-154
    {4, "47 38 18 07 05 14 34 45|29 23"},  // 155 cent
    {4, ""},                               // 156
    {4, "0A 27 4A|27 24|06 46|08 48"},     // 157 yen
};

// Takes 0 to 9 and upper-case letters only, with no check: B gives 11, but a lower-case b would
// give 43 and put the point far off the grid.
int hex(char c) {
    return c >= 'A' ? c - 'A' + 10 : c - '0';
}

// The runs of all glyphs lie end to end in records, in table order. start holds indexes rather
// than pointers because the vector may move its storage while it grows.
struct CompiledFont {
    std::vector<StrokeRecord> records;
    int start[STROKE_GLYPH_COUNT] = {};
    // The comma, "14 13 02" with advance 1, shows the steps: 14 is only remembered, 13 gives a
    // STROKE_LINE from (1, 4) to (1, 3), 02 gives a STROKE_TO (0, 2), and STROKE_END closes the
    // run with 1.
    CompiledFont() {
        for (int g = 0; g < STROKE_GLYPH_COUNT; ++g) {
            // Taken before anything is added for this glyph, so a glyph with empty strokes still
            // gets a valid start: its own STROKE_END record.
            start[g] = static_cast<int>(records.size());
            const char* p = GLYPHS[g].strokes;
            int points = 0;
            int8_t px = 0, py = 0;
            for (; *p; ++p) {
                if (*p == ' ') continue;
                if (*p == '|') {
                    // Starting the count again lifts the pen: the next point is only remembered,
                    // so no line joins the two polylines. px and py can keep their old values
                    // because that point overwrites them before they are used.
                    points = 0;
                    continue;
                }
                // Both digits are read at once, so every point in the table must have two
                // characters. A single digit at the end of a string would carry p past the
                // terminator.
                auto x = static_cast<int8_t>(hex(p[0]));
                auto y = static_cast<int8_t>(hex(p[1]));
                // Steps over the first digit; the loop's own increment steps over the second.
                ++p;
                if (points == 1) {
                    // Only the second point of a polyline comes here, and the record carries both
                    // ends. For "04 04" the ends are equal, and the dot is kept as a line of no
                    // length.
                    records.push_back({STROKE_LINE, px, py, x, y});
                } else if (points > 1) {
                    // Only the new end is stored, in the first coordinate pair. The start is
                    // implied by the record before it, so a run can't be entered in the middle or
                    // reordered.
                    records.push_back({STROKE_TO, x, y, 0, 0});
                }
                px = x, py = y;
                ++points;
            }
            // The advance travels in the first coordinate of the closing record. Without this
            // record a reader would run on into the strokes of the next glyph.
            records.push_back({STROKE_END, static_cast<int8_t>(GLYPHS[g].advance), 0, 0, 0});
        }
    }
};

const CompiledFont& compiled() {
    // Built on the first call and kept until the program ends. Nothing changes the records
    // afterwards, so pointers handed out earlier stay good.
    static const CompiledFont font;
    return font;
}

}  // namespace

const StrokeRecord* stroke_glyph(int code) {
    // Codes outside the table, negative ones included, become the space: no strokes and an advance
    // of 4. Codes inside it that have no drawing, such as 130, give the same result through their
    // empty entries.
    if (code < STROKE_FIRST_CODE || code > STROKE_LAST_CODE) code = STROKE_FIRST_CODE;
    const CompiledFont& f = compiled();
    // The table begins at code 32, so A, code 65, is entry 33. Entries must therefore stay in code
    // order, with a blank one for each unused code. The pointer refers to shared storage that the
    // caller must not free.
    return f.records.data() + f.start[code - STROKE_FIRST_CODE];
}

}  // namespace virda

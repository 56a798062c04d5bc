#pragma once
// The built-in stroke font of the plain text drawer: one glyph for each code from 32 to 157,
// on a grid x 0 to 6, y 2 to 11, baseline y = 4 (one unit a sixth of the text height).
#include <cstdint>

namespace virda {

inline constexpr int STROKE_FIRST_CODE = 32;
inline constexpr int STROKE_LAST_CODE = 157;
inline constexpr int STROKE_GLYPH_COUNT = STROKE_LAST_CODE - STROKE_FIRST_CODE + 1;
inline constexpr int STROKE_BASELINE = 4;
inline constexpr int STROKE_BLANK_ADVANCE = 4;

enum StrokeOp : uint8_t {
    STROKE_END = 0,   // a = the glyph's advance
    STROKE_TO = 1,    // from the current point to (a, b)
    STROKE_LINE = 2,  // from (a, b) to (c, d), which becomes the current point
};

struct StrokeRecord {
    uint8_t op;
    int8_t a, b, c, d;
};

// The records of a code's glyph, ending with STROKE_END; codes outside 32 to 157 give the
// blank of code 32.
const StrokeRecord* stroke_glyph(int code);

}  // namespace virda

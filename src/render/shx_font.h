#pragma once
// Compiled shape and font files (SHX) of the drawing's text styles: finding and opening a
// style's file, reading its index into the style record, and keeping at most five files open.
// Both compiled forms are read: "shapes 1.0" (an index before the definitions) and the later
// "unifont" text fonts (each definition preceded by its number and length).
#include <cstddef>
#include <cstdint>

namespace virda {

inline constexpr int FONT_FILES_OPEN_MAX = 5;
inline constexpr int SHAPE_COUNT = 256;  // the index holds shape numbers 0 to 255
inline constexpr uint8_t NO_LOADED_STYLE = 255;
inline constexpr int SHX_HEADER_SIZE = 30;  // of the "shapes 1.0" form

// The bytes of a shape definition: a command, with its operands after it, or from
// SHAPE_VECTOR up a vector (length in the high nibble, direction in the low one).
enum ShapeCommand : uint8_t {
    SHAPE_END = 0,
    SHAPE_PEN_DOWN = 1,
    SHAPE_PEN_UP = 2,
    SHAPE_DIVIDE_UNIT = 3,    // the vector unit divided by the next byte
    SHAPE_MULTIPLY_UNIT = 4,  // the vector unit multiplied by the next byte
    SHAPE_PUSH = 5,           // the pen position onto a stack four deep
    SHAPE_POP = 6,
    SHAPE_SUBSHAPE = 7,
    SHAPE_DISPLACEMENT = 8,     // one x, y pair
    SHAPE_DISPLACEMENTS = 9,    // x, y pairs up to 0, 0
    SHAPE_OCTANT_ARC = 10,      // radius, direction
    SHAPE_FRACTIONAL_ARC = 11,  // start and end offsets, radius, direction
    SHAPE_BULGE_ARC = 12,       // x, y, bulge
    SHAPE_BULGE_ARCS = 13,      // x, y, bulge triples up to 0, 0
    SHAPE_VERTICAL_ONLY = 14,   // the next command acts only in vertical text
    SHAPE_VECTOR = 16,
};

// The message routine that reports a missing font file ("Can't open:" and the file name).
// The shell installs message_pair here; without one nothing is shown.
using FontMessage = int (*)(const char* line1, const char* line2);
void set_font_message(FontMessage message);

// Shared state of the font files of the open drawing.
struct ShxState {
    uint8_t loaded_style = NO_LOADED_STYLE;  // the style whose font is current
    int open_font_count = 0;                 // styles with an open file
    int next_close = 0;                      // where the search for a file to close starts
    // Per style index, beside the record's font data: the length of each definition (so no
    // shape reads past its own bytes) and whether the file is a text font.
    uint16_t shape_lengths[256][SHAPE_COUNT] = {};
    uint8_t is_text_font[256] = {};
    void reset();
};

extern ShxState shx;

// Opening a drawing: no style current, no file counted as open.
void reset_font_state();
// Closes every style's font file (closing the drawing), keeping the indexes read.
void close_font_files();

// The places a style's font file is looked for, in order: the current directory, the
// program's directory, the directory of the current viewport's file, the directory named by
// ACAD (without it, the viewport's directory once more). 1 with the path in out, 0 when the
// place gives no path that fits.
inline constexpr int FONT_SEARCH_PLACES = 4;
inline constexpr size_t FONT_PATH_SIZE = 160;
int font_search_path(int place, const char* font_name, char* out, size_t size);

// Makes the style's font current: its file open and its index read. 1 when it can be used
// (loaded_style is then the style), 0 when not: the style index is out of the table, or its
// file was not found (reported once; the style is then not tried again in this drawing).
int open_font(uint8_t style);

// The style's font data, read by the index loader into the record's font data area.
double font_scale(uint8_t style);                 // vector unit per unit of text height
uint32_t shape_offset(uint8_t style, int shape);  // 0: not defined

// Reads the definition of a shape of the current font into out (at most size bytes): the
// bytes after its name, up to the end of its definition or of the file. Returns the number
// of bytes, 0 when the shape is not defined or nothing could be read.
int read_shape_bytes(int shape, uint8_t* out, int size);

}  // namespace virda

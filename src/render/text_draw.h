#pragma once
// TEXT entities (and the texts of attributes) and SHAPE entities: the two text drawers that
// the text slot of the drawing operation table chooses between, and their parts.
#include <cstdint>

namespace virda {

inline constexpr uint8_t GENERATION_BACKWARDS = 2;
inline constexpr uint8_t GENERATION_UPSIDE_DOWN = 4;
inline constexpr uint8_t STYLE_VERTICAL = 4;  // style flags bit 2

// Both drawers take the arguments of the text slot: colour, insertion point (the entity's
// own coordinates, z the elevation), height, the characters with %% escapes, rotation
// (radians, counter-clockwise), width factor, generation flags, style index (TextOp of the
// drawing operation table). A SHAPE entity arrives as a one-character text whose code is
// the shape number.

// With the style's SHX file, each character the shape of its code.
void draw_text_shapes(int16_t colour, double x, double y, double z, double height, const char* text,
                      double rotation, double width_factor, uint8_t generation, uint8_t style);
// With the built-in stroke font.
void draw_text_plain(int16_t colour, double x, double y, double z, double height, const char* text,
                     double rotation, double width_factor, uint8_t generation, uint8_t style);

// Shape interpreter state of one draw_text_shapes call (pen position in text frame units).
struct ShapeState {
    double pen_x = 0, pen_y = 0;
    double vector_unit = 0;
    double stack_x[4] = {}, stack_y[4] = {};
    int stack_count = 0;
    int16_t colour = 0;
    uint8_t vertical = 0;  // the style is a vertical one
    long budget = 0;       // commands left for the current shape, subshapes included
    void reset() { *this = ShapeState{}; }
};

extern ShapeState shape_state;

// Interprets one shape of the current font at the pen position, in the pushed text frame.
void draw_shape(int shape);
// The text as one baseline stroke from (0, 0) to (count * unit_length, 0) in the text frame.
void draw_greeked(int count, int16_t colour, double unit_length);

// The next character code of a text for the SHX drawer, %% escapes resolved; advances p.
// Returns -1 at the end of the text. An unknown escape letter yields 0 and is then read as an
// ordinary character.
int next_shape_code(const char*& p);
// The same for the built-in font: a code from 32 to 157, anything else a blank (32).
int next_plain_code(const char*& p);

}  // namespace virda

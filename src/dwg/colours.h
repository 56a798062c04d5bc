#pragma once
// AutoCAD colour numbers and the 16 PC palette colours the graphics kit draws with.
#include <cstdint>

namespace virda {

// AutoCAD colour number to display colour, in place: the colour table on a colour display,
// light grey (blue for 4 and 5) on a monochrome one; with dark vectors on a light background
// white becomes black and the rest of the monochrome colours black too.
void map_acad_colour(uint16_t& colour);

// virdaadi's reader keeps AutoCAD colour numbers; virda's maps them to display colours.
bool keeps_acad_colour_numbers();
// What the reader keeps for an AutoCAD colour: virda maps it, virdaadi keeps the AutoCAD
// number (its display driver takes those).
uint16_t reader_colour(uint16_t acad_colour);

// The pen colour outside entities: 7, or 0 with dark vectors on a light background.
int default_pen_colour();

}  // namespace virda

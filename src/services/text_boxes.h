#pragma once
// Centred boxes on the text screen in which the file manager asks questions and reports
// errors; the text form of the two-line message is one of them.

namespace virda {

// A box `width` + 1 columns wide, centred ((80 - width) / 2 is its left column), from row 7
// down: `height` rows of double-line frame in red on cyan. The cells under the box (rows 7
// to 7 + height) are saved for close_box. line1 is written at (column1, 2) in yellow,
// line2 at (column2, 3) in bright white, counted from the box's top left corner; the text
// window is left on the box's inside and the cursor one column after line1, shown.
void open_box(int column1, const char* line1, int column2, const char* line2, int height,
              int width);
// Hides the cursor, puts the saved cells back and sets attribute 0x0F.
void close_box(int width, int height);

// Tests: forget a box left open.
void reset_text_boxes();

}  // namespace virda

#pragma once
// The menu bar: its labels, the status text after them, the bar's interaction and its
// pull-downs.
#include <cstdint>

namespace virda {

inline constexpr int MENU_LABEL_COUNT = 4;
inline constexpr const char* MENU_LABELS[MENU_LABEL_COUNT] = {" ESC ", " FILES ", " OPTIONS ",
                                                              " UTILITY "};
// Entries of the bar; the last one has no label and opens the drawing information.
enum MenuEntry : int { ENTRY_ESC = 0, ENTRY_FILES, ENTRY_OPTIONS, ENTRY_UTILITY, ENTRY_INFO };

inline constexpr int OPTIONS_COUNT = 6;
inline constexpr const char* OPTIONS_LABELS[OPTIONS_COUNT] = {"Camera", "Blocks", "Layers",
                                                              "Plot",   "priNt",  "Vports"};
inline constexpr int UTILITY_COUNT = 8;
inline constexpr const char* UTILITY_LABELS[UTILITY_COUNT] = {
    "Acad", "Copy", "Delete", "Rename", "Arc Res.", "Linetypes", "SHX Files", "Area Fills"};

// Paints the bar from x to its right end (the whole bar when x <= 0), frames it and writes
// text at x, yellow on blue. Leaves the menu port current.
void draw_menu_label(const char* text, int16_t x);
// The four labels again (the status text goes).
void redraw_menu_bar();
// The entry of the bar under screen x.
int menu_entry_at(int16_t x);

// The menu bar interaction, entered with the cursor at x in the bar (x in screen pixels,
// kept on return). key: in, a command above 100 that brought the cursor here (acted on
// at once); out, 1 when the viewer is to leave this tracking pass (with redraw telling
// whether the current viewport is to be drawn again) or 0. mode: the tracking mode (-1
// nothing shown, 0 slide, 1 drawing, 2 a block shown alone), changed when FILES loads
// another file. Ends when the cursor moves down out of the bar, a command leaves it or the
// break flag is set; the drawing port is current afterwards.
void run_menu_bar(int16_t& x, int16_t& y, bool& redraw, int16_t& key, int& mode);

// A pull-down of count labels under the entry spanning left..right; x, y (screen pixels)
// follow the pointer. Returns the item picked (1..count) or 0: Esc or break (y is then put
// back in the bar), a pick outside the box, or the pointer back in the bar outside the
// entry (x is then where the bar goes on).
int pull_down(int16_t left, int16_t right, int16_t& x, int16_t& y, int count,
              const char* const* labels);

}  // namespace virda

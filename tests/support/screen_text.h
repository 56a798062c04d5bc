#pragma once
// Finding a text in a shot of the graphics screen. The text is drawn by the kit itself, in
// the font the program used (a .FNT image, or the kit's built-in font), with its character
// cells filled in the background colour; that picture is then looked for pixel for pixel.
// Blanks at the end of the text make sure nothing follows it on its line.
#include <cstdint>
#include <string>
#include <vector>

#include "host/snapshot.h"

namespace virda::test {

struct TextPlace {
    int x = -1, baseline = -1;  // where the pen stood: the left end of the baseline
    bool found() const { return x >= 0; }
};

struct TextSearch {
    std::vector<uint8_t> font;  // a .FNT image; empty: the kit's built-in font
    int ink = 15, back = 0;
    // Only the glyphs' own pixels are compared: for a label whose cells a frame crosses.
    bool ink_only = false;
    // Where the pen may have stood, inclusive.
    int left = 0, top = 0, right = 0, bottom = 0;
};

TextPlace find_text(const host::IndexedImage& shot, const TextSearch& search,
                    const std::string& text);

}  // namespace virda::test

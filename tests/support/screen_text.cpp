/*
 * Locates a text in a screen shot by drawing the same text with the kit, recording the drawn
 * pixels as offsets from the pen, and trying each pen position in the search range. Rows are tried
 * from the top and each row from the left, and the first full match wins. The kit is reset before
 * and after the drawing, so callers cannot rely on kit state across a search.
 */
#include "support/screen_text.h"

#include "platform/kit.h"

namespace virda::test {

namespace {

// One pixel to compare; dy is negative above the baseline.
struct Ink {
    int dx, dy;
    uint8_t colour;
};

// The text as the kit draws it with the pen at (0, BASELINE), as offsets from the pen.
std::vector<Ink> reference(const TextSearch& s, const std::string& text) {
    constexpr int16_t BASELINE = 64;
    kit::reset();
    kit::init_graphics(0);
    kit::set_display(0x100);
    kit::Port port;
    kit::init_port(&port);
    kit::set_port(&port);
    if (!s.font.empty()) kit::use_font(s.font.data(), s.font.size());
    // A colour that is neither ink nor background marks what the text did not touch.
    int untouched = 0;
    while (untouched == s.ink || untouched == s.back) ++untouched;
    // With ink 15 and background 0 the loop above stops at colour 1.
    kit::Rect whole;
    kit::screen_rect(&whole);
    kit::pen_color(untouched);
    kit::paint_rect(&whole);
    kit::pen_color(s.ink);
    kit::back_color(s.back);
    kit::move_to(0, BASELINE);
    kit::draw_string(text.c_str());
    std::vector<Ink> out;
    const kit::Screen& screen = kit::screen();
    // Rows 0 to 127 are scanned, which are offsets -64 to 63 from the baseline.
    for (int y = 0; y < 2 * BASELINE; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const uint8_t c = screen.pixels[screen.at(x, y)];
            if (c != untouched && (!s.ink_only || c == s.ink)) out.push_back({x, y - BASELINE, c});
        }
    kit::reset();
    return out;
}

}  // namespace

TextPlace find_text(const host::IndexedImage& shot, const TextSearch& search,
                    const std::string& text) {
    const std::vector<Ink> ink = reference(search, text);
    // Without this, a text that draws nothing would match at the first position tried.
    if (ink.empty()) return {};
    for (int b = search.top; b <= search.bottom; ++b)
        for (int x = search.left; x <= search.right; ++x) {
            bool all = true;
            for (const Ink& p : ink) {
                const int px = x + p.dx, py = b + p.dy;
                // A pixel outside the shot counts as a mismatch, so a text cut off by the edge is
                // not found.
                if (px < 0 || py < 0 || px >= shot.width || py >= shot.height ||
                    shot.pixels[static_cast<size_t>(py) * shot.width + px] != p.colour) {
                    all = false;
                    break;
                }
            }
            if (all) return {x, b};
        }
    return {};
}

}  // namespace virda::test

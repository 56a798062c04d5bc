#include <cmath>
#include <cstring>

#include "geometry/inserts.h"
#include "geometry/viewport.h"
#include "render/stroke_font.h"
#include "render/text_draw.h"
#include "render/text_frame.h"

namespace virda {

namespace {

// Pixels per font unit below which the text is drawn as a line.
constexpr double PLAIN_GREEK_PIXELS = 0.65;
constexpr double PLAIN_GREEK_UNITS = 4.0;  // font units of line per character
constexpr int GLYPH_SPACING = 2;

void draw_glyph(int code, double& pen, int16_t colour) {
    double cx = 0, cy = 0;
    for (const StrokeRecord* r = stroke_glyph(code);; ++r) {
        switch (r->op) {
            case STROKE_END:
                pen += r->a + GLYPH_SPACING;
                return;
            case STROKE_TO: {
                double x = pen + r->a, y = r->b - STROKE_BASELINE;
                draw_frame_stroke(cx, cy, x, y, colour);
                cx = x, cy = y;
                break;
            }
            default: {
                double x1 = pen + r->a, y1 = r->b - STROKE_BASELINE;
                double x2 = pen + r->c, y2 = r->d - STROKE_BASELINE;
                draw_frame_stroke(x1, y1, x2, y2, colour);
                cx = x2, cy = y2;
                break;
            }
        }
    }
}

}  // namespace

void draw_text_plain(int16_t colour, double x, double y, double z, double height, const char* text,
                     double rotation, double width_factor, uint8_t generation, uint8_t style) {
    (void)style;  // the built-in font serves every style
    // As in the SHX drawer: no height, nothing drawn; no width factor, a width factor of 1.
    if (!text || !std::isfinite(height) || height == 0) return;
    if (!std::isfinite(width_factor) || width_factor == 0) width_factor = 1;
    if (!std::isfinite(rotation)) rotation = 0;
    double unit = height / 6.0;
    push_text_frame(x, y, z, width_factor * unit, unit, rotation, generation);
    const double pixels = insert_scale() * viewport_now().scale_x;
    if (pixels < PLAIN_GREEK_PIXELS) {
        draw_greeked(static_cast<int>(std::strlen(text)), colour, PLAIN_GREEK_UNITS);
    } else {
        double pen = 0;
        const char* p = text;
        for (int code; (code = next_plain_code(p)) >= 0;) draw_glyph(code, pen, colour);
    }
    pop_text_frame();
}

}  // namespace virda

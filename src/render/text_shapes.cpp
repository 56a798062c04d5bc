#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/inserts.h"
#include "geometry/viewport.h"
#include "render/arcs.h"
#include "render/draw_ops.h"
#include "render/lines.h"
#include "render/render_tables.h"
#include "render/shx_font.h"
#include "render/text_draw.h"
#include "render/text_frame.h"

namespace virda {

ShapeState shape_state;

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
constexpr double DIAGONAL = 0.7071068;
// Subshapes may call subshapes; a font that calls itself ends here instead of recursing on.
constexpr int SUBSHAPE_DEPTH_MAX = 8;
// Commands carried out for one character, subshapes included: far above any real glyph,
// low enough that a shape calling itself over and over ends at once.
constexpr long SHAPE_COMMAND_BUDGET = 1L << 17;
// Below this many pixels of text height a text font is drawn as a line (a single-precision
// constant; the height itself is compared unrounded).
constexpr float SHAPE_GREEK_PIXELS = 4.5f;

constexpr double VECTOR_DIRECTIONS[16][2] = {
    {1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

constexpr double OCTANT_DIRECTIONS[8][2] = {
    {1, 0},  {DIAGONAL, DIAGONAL},   {0, 1},  {-DIAGONAL, DIAGONAL},
    {-1, 0}, {-DIAGONAL, -DIAGONAL}, {0, -1}, {DIAGONAL, -DIAGONAL},
};

// The bytes of one definition; a read past them ends the shape.
struct ShapeBytes {
    const uint8_t* bytes;
    int size;
    int at = 0;
    bool ended = false;
    int u8() {
        if (at >= size) {
            ended = true;
            return 0;
        }
        return bytes[at++];
    }
    int s8() { return static_cast<int8_t>(static_cast<uint8_t>(u8())); }
};

void displace(double dx, double dy, bool pen_down) {
    ShapeState& s = shape_state;
    double nx = s.pen_x + dx * s.vector_unit;
    double ny = s.pen_y + dy * s.vector_unit;
    if (pen_down) draw_frame_stroke(s.pen_x, s.pen_y, nx, ny, s.colour);
    s.pen_x = nx;
    s.pen_y = ny;
}

// An arc about (cx, cy) of sweep from the angle start, counter-clockwise or clockwise; the
// pen ends at its far end.
void shape_arc(double cx, double cy, double radius, double start, double sweep, bool clockwise,
               bool pen_down) {
    ShapeState& s = shape_state;
    // A clockwise arc is drawn counter-clockwise from its far end.
    if (clockwise) {
        start -= sweep;
        if (start < 0) start += TWO_PI;
    }
    if (pen_down) {
        ArcGeometry arc{.cx = cx, .cy = cy, .radius = radius, .start = start, .sweep = sweep};
        draw_arc_plain(s.colour, arc, true,
                       clockwise ? ArcReturn::start_point : ArcReturn::end_point);
        s.pen_x = arc.cx;
        s.pen_y = arc.cy;
        return;
    }
    double a = clockwise ? start : start + sweep;
    s.pen_x = cx + radius * std::cos(a);
    s.pen_y = cy + radius * std::sin(a);
}

// An arc's direction byte: bit 7 clockwise, bits 4-6 the octant it starts in, bits 0-3 how
// many octants it spans.
struct ArcDirection {
    bool clockwise;
    int octant, count;
};
ArcDirection arc_direction(int value) {
    return {(value & 0x80) != 0, (value >> 4) & 7, value & 0x0F};
}

void octant_arc(int r, int direction, bool pen_down) {
    ShapeState& s = shape_state;
    const auto [clockwise, octant, count] = arc_direction(direction);
    double radius = r * s.vector_unit;
    double start = octant * PI / 4;
    double sweep = count == 0 ? TWO_PI : count * PI / 4;
    double cx = s.pen_x - radius * OCTANT_DIRECTIONS[octant][0];
    double cy = s.pen_y - radius * OCTANT_DIRECTIONS[octant][1];
    shape_arc(cx, cy, radius, start, sweep, clockwise, pen_down);
}

void fractional_arc(int start_offset, int end_offset, int radius_low, int direction,
                    bool pen_down) {
    ShapeState& s = shape_state;
    const auto [clockwise, octant, count] = arc_direction(direction);
    double radius = radius_low * s.vector_unit;  // the high byte is read and not used
    double o1 = start_offset * 45.0 / 256;
    double o2 = end_offset * 45.0 / 256;
    double a_deg = clockwise ? octant * 45 - o1 : octant * 45 + o1;
    double m = 45 - o1;
    if (count != 1) {
        m = o2 + m;
    } else if (end_offset != 0) {
        m = o2 - o1;
    }
    int c = (count == 0 ? 8 : count) + (end_offset == 0 ? 1 : 0) - 2;
    double sweep_deg = c <= 0 ? m : m + 45.0 * c;
    double a = a_deg * PI / 180;
    double sweep = sweep_deg * PI / 180;
    double cx = s.pen_x - radius * std::cos(a);
    double cy = s.pen_y - radius * std::sin(a);
    shape_arc(cx, cy, radius, a, sweep, clockwise, pen_down);
}

// The arc to pen + (dx, dy) units with the bulge (tangent of a quarter of the included
// angle), formed and drawn as a polyline's thin curved segment is: through the arc slot, so
// with linetypes on it carries the text's linetype where the octant arcs do not.
void bulge_arc(int dx, int dy, int bulge_byte, bool pen_down) {
    ShapeState& s = shape_state;
    double bulge = bulge_byte / 127.0;
    if (bulge == 0) {
        displace(dx, dy, pen_down);
        return;
    }
    double x0 = s.pen_x, y0 = s.pen_y;
    double x1 = x0 + dx * s.vector_unit, y1 = y0 + dy * s.vector_unit;
    double length = std::hypot(x1 - x0, y1 - y0);
    double h = 2 * std::atan(std::fabs(bulge));
    double w = PI / 2 - h;
    double r = length > 0 ? (length / 2) / std::cos(w) : 0;
    if (pen_down && r > 0) {
        double a = std::acos(std::fmax(-1.0, std::fmin(1.0, (x1 - x0) / length)));
        if (y1 < y0) a = TWO_PI - a;
        double centre_dir = bulge > 0 ? a + w : a - w;
        double start = bulge > 0 ? PI + (a + w) : a + w;
        ArcGeometry arc{.cx = x0 + r * std::cos(centre_dir),
                        .cy = y0 + r * std::sin(centre_dir),
                        .radius = r,
                        .start = start,
                        .sweep = 2 * h};
        draw_ops.draw_arc(s.colour, arc, true, ArcReturn::none);
    }
    s.pen_x = x1;
    s.pen_y = y1;
}

void run_shape(int shape, int depth) {
    ShapeState& s = shape_state;
    int length = shx.shape_lengths[shx.loaded_style][shape & 0xFF];
    if (length <= 0) return;
    std::vector<uint8_t> buffer(static_cast<size_t>(length));
    int size = read_shape_bytes(shape, buffer.data(), length);
    ShapeBytes b{buffer.data(), size};

    bool pen_down = true;
    bool vertical_only = false;
    while (s.budget > 0) {
        --s.budget;
        int code = b.u8();
        if (b.ended || code == SHAPE_END) return;  // the end, even after SHAPE_VERTICAL_ONLY
        bool act = true;
        if (vertical_only) {
            act = s.vertical;
            vertical_only = false;
        }
        if (code >= SHAPE_VECTOR) {
            if (act) {
                int len = code >> 4;
                const double* d = VECTOR_DIRECTIONS[code & 0x0F];
                displace(len * d[0], len * d[1], pen_down);
            }
            continue;
        }
        switch (code) {
            case SHAPE_PEN_DOWN:
                if (act) pen_down = true;
                break;
            case SHAPE_PEN_UP:
                if (act) pen_down = false;
                break;
            case SHAPE_DIVIDE_UNIT: {
                int n = b.s8();
                if (act && n != 0) s.vector_unit /= n;  // a divisor of 0 is ignored
                break;
            }
            case SHAPE_MULTIPLY_UNIT: {
                int n = b.s8();
                if (act) s.vector_unit *= n;
                break;
            }
            case SHAPE_PUSH:
                if (act && s.stack_count < 4) {
                    s.stack_x[s.stack_count] = s.pen_x;
                    s.stack_y[s.stack_count] = s.pen_y;
                    ++s.stack_count;
                }
                break;
            case SHAPE_POP:
                if (act && s.stack_count > 0) {
                    --s.stack_count;
                    s.pen_x = s.stack_x[s.stack_count];
                    s.pen_y = s.stack_y[s.stack_count];
                }
                break;
            case SHAPE_SUBSHAPE: {
                int sub = b.u8();
                if (act && !b.ended && depth < SUBSHAPE_DEPTH_MAX &&
                    shape_offset(shx.loaded_style, sub)) {
                    run_shape(sub, depth + 1);
                }
                break;
            }
            case SHAPE_DISPLACEMENT: {
                int dx = b.s8(), dy = b.s8();
                if (act && !b.ended) displace(dx, dy, pen_down);
                break;
            }
            case SHAPE_DISPLACEMENTS:
                while (s.budget > 0) {
                    --s.budget;
                    int dx = b.s8(), dy = b.s8();
                    if (b.ended || (dx == 0 && dy == 0)) break;
                    if (act) displace(dx, dy, pen_down);
                }
                break;
            case SHAPE_OCTANT_ARC: {
                int r = b.u8(), direction = b.u8();
                if (act && !b.ended) octant_arc(r, direction, pen_down);
                break;
            }
            case SHAPE_FRACTIONAL_ARC: {
                int so = b.u8(), eo = b.u8();
                b.u8();  // radius, high byte: not used
                int rl = b.u8(), direction = b.u8();
                if (act && !b.ended) fractional_arc(so, eo, rl, direction, pen_down);
                break;
            }
            case SHAPE_BULGE_ARC: {
                int dx = b.s8(), dy = b.s8(), bulge = b.s8();
                if (act && !b.ended) bulge_arc(dx, dy, bulge, pen_down);
                break;
            }
            case SHAPE_BULGE_ARCS:
                while (s.budget > 0) {
                    --s.budget;
                    int dx = b.s8(), dy = b.s8();
                    if (b.ended || (dx == 0 && dy == 0)) break;
                    int bulge = b.s8();
                    if (b.ended) break;
                    if (act) bulge_arc(dx, dy, bulge, pen_down);
                }
                break;
            case SHAPE_VERTICAL_ONLY:
                if (act) vertical_only = true;
                break;
            default:  // 15: no such command
                break;
        }
        if (b.ended) return;
    }
}

bool usable_number(double v) {
    return std::isfinite(v);
}

}  // namespace

void draw_shape(int shape) {
    if (shape < 0 || shape >= SHAPE_COUNT || shx.loaded_style == NO_LOADED_STYLE) return;
    if (!shape_offset(shx.loaded_style, shape)) return;
    shape_state.budget = SHAPE_COMMAND_BUDGET;
    run_shape(shape, 0);
}

void draw_text_shapes(int16_t colour, double x, double y, double z, double height, const char* text,
                      double rotation, double width_factor, uint8_t generation, uint8_t style) {
    shape_state.reset();
    shape_state.colour = colour;
    // A height of 0 or one that is not a number draws nothing; a width factor of 0 (or not
    // a number) is taken as 1, so that neither leads to a degenerate frame.
    if (!text || !usable_number(height) || height == 0) return;
    if (!usable_number(width_factor) || width_factor == 0) width_factor = 1;
    if (!usable_number(rotation)) rotation = 0;
    if (shx.loaded_style == NO_LOADED_STYLE || shx.loaded_style != style ||
        !render_tables.styles[style].font_file) {
        if (!open_font(style)) return;
    }
    shape_state.vector_unit = font_scale(style) * height;
    shape_state.vertical = (render_tables.styles[style].flags & STYLE_VERTICAL) != 0;
    push_text_frame(x, y, z, width_factor, 1.0, rotation, generation);

    const double pixels = insert_scale() * height * viewport_now().scale_x;
    if (shx.is_text_font[style] && pixels < SHAPE_GREEK_PIXELS) {
        draw_greeked(static_cast<int>(std::strlen(text)), colour, height);
        pop_text_frame();
        return;
    }
    {
        FrameArcScope arcs;
        const char* p = text;
        for (int code; (code = next_shape_code(p)) >= 0;) {
            // Code 0 is a text font's description, not a glyph: it is not drawn.
            if (code != 0) draw_shape(code);
        }
    }
    pop_text_frame();
}

}  // namespace virda

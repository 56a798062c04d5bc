/*
 * Places a text's strokes in a frame of its own and turns the text's characters into codes one at
 * a time. The frame is an entry on the insert stack, so each push needs its pop, and strokes drawn
 * between the two reach the screen through that entry. Both decoders advance the caller's pointer
 * and share the escape helpers, but they part ways on an unknown escape letter.
 */
#include "render/text_frame.h"

#include "display/line.h"
#include "geometry/inserts.h"
#include "geometry/vector.h"
#include "geometry/view.h"
#include "render/arcs.h"
#include "render/entity_attributes.h"
#include "render/lines.h"
#include "render/text_draw.h"

namespace virda {

void push_text_frame(double x, double y, double z, double sx, double sy, double rotation,
                     uint8_t generation) {
    // Mirroring is a negative scale, so the text flips about its insertion point, which stays
    // where it is.
    if (generation & GENERATION_BACKWARDS) sx = -sx;
    if (generation & GENERATION_UPSIDE_DOWN) sy = -sy;
    Vector3 p{x, y, z};
    if (current_entity.has_extrusion) extrusion_to_world(p, p, current_entity.entity_extrusion);
    push_insert(p.x, p.y, p.z, sx, sy, 1.0, rotation);
    if (current_entity.has_extrusion) {
        insert_top->extruded = 1;
        insert_top->active = 1;
        insert_top->extrusion = current_entity.entity_extrusion;
    }
    // Has to follow the push: the base point is the frame's (0, 0, 0) sent through the entry just
    // pushed.
    if (current_entity.has_thickness) {
        double bx = 0, by = 0, bz = 0;
        to_screen(bx, by, bz, true);
        thickness_offset(0, 0, current_entity.entity_thickness, bx, by, true);
    }
}

void pop_text_frame() {
    pop_insert();
}

void draw_frame_stroke(double x1, double y1, double x2, double y2, int16_t colour) {
    double z1 = 0, z2 = 0;
    to_screen(x1, y1, z1, true);
    to_screen(x2, y2, z2, true);
    // Converted once, so that the stroke and its thickness side share the same end pixels.
    int32_t sx1 = pixel_to_int32(x1), sy1 = pixel_to_int32(y1);
    int32_t sx2 = pixel_to_int32(x2), sy2 = pixel_to_int32(y2);
    draw_line_solid(sx1, sy1, sx2, sy2, colour);
    if (current_entity.has_thickness) draw_thickness_edge(sx1, sy1, sx2, sy2, colour);
}

FrameArcScope::FrameArcScope()
    : elevation_(current_entity.entity_elevation), has_extrusion_(current_entity.has_extrusion) {
    current_entity.entity_elevation = 0;
    current_entity.has_extrusion = 0;
}

FrameArcScope::~FrameArcScope() {
    current_entity.entity_elevation = elevation_;
    current_entity.has_extrusion = has_extrusion_;
}

void draw_greeked(int count, int16_t colour, double unit_length) {
    draw_frame_stroke(0, 0, count * unit_length, 0, colour);
}

namespace {

int is_digit(char c) {
    return c >= '0' && c <= '9';
}

// After "%%": the letter codes both drawers share, -1 for another character.
int escape_letter(char c) {
    switch (c) {
        case '%':
            return 37;
        case 'c':
        case 'C':
            return 129;
        case 'd':
        case 'D':
            return 127;
        case 'p':
        case 'P':
            return 128;
        default:
            return -1;
    }
}

// Up to three digits after "%%".
int escape_number(const char*& p) {
    int n = 0;
    // %%0651 gives 65 and leaves the 1 to be read as an ordinary character.
    for (int i = 0; i < 3 && is_digit(*p); ++i, ++p) n = n * 10 + (*p - '0');
    return n;
}

}  // namespace

int next_shape_code(const char*& p) {
    if (!*p) return -1;
    // Without the cast a character above 127 could come out negative and be taken for the end of
    // the text.
    if (p[0] != '%' || p[1] != '%') return static_cast<unsigned char>(*p++);
    p += 2;
    if (is_digit(*p)) {
        int n = escape_number(p);
        return n >= 256 ? 32 : n;
    }
    int code = escape_letter(*p);
    if (code >= 0) {
        ++p;
        return code;
    }
    if (*p == 'o' || *p == 'O' || *p == 'u' || *p == 'U') {
        ++p;
        return 32;  // overscore and underscore are not drawn
    }
    return 0;  // the character after it is read again as an ordinary one
}

int next_plain_code(const char*& p) {
    if (!*p) return -1;
    int code;
    if (p[0] != '%' || p[1] != '%') {
        code = static_cast<unsigned char>(*p++);
    } else {
        p += 2;
        if (is_digit(*p)) {
            code = escape_number(p);
        } else {
            code = escape_letter(*p);
            // Unlike the SHX decoder, this one consumes an unknown letter: %%x is a single blank.
            // At the end of the text p stays on the terminator, so the next call returns -1.
            if (*p) ++p;
        }
    }
    return code >= 32 && code <= 157 ? code : 32;
}

}  // namespace virda

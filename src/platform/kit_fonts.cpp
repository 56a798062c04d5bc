// Bitmap fonts (.FNT) and text. Text is drawn in the pen colour on the background colour
// (the character cells are filled) in replace mode; in exclusive-or mode only the glyph's
// pixels are combined.
#include <algorithm>
#include <cstring>

#include "platform/kit.h"
#include "platform/kit_state.h"

namespace virda::kit {

namespace {

#include "platform/kit_builtin_font.inc"

constexpr size_t HEADER_BYTES = 8;
constexpr int MAX_STRING = 127;

struct FontInfo {
    const uint8_t* image = nullptr;
    int height = 0, first = 0, last = -1, baseline = 0;
    size_t offsets[256] = {};  // bitmap of each character, from the image's start
};

FontInfo builtin_info, loaded_info;

// Checks every size in the image against its length; fills info when valid.
bool parse_font(const uint8_t* image, size_t size, FontInfo* info) {
    if (!image || size < HEADER_BYTES || std::memcmp(image, "VFNT", 4) != 0) return false;
    const int height = image[4], first = image[5], last = image[6], baseline = image[7];
    if (height == 0 || first > last || baseline > height) return false;
    const size_t count = static_cast<size_t>(last - first + 1);
    if (HEADER_BYTES + count > size) return false;
    size_t at = HEADER_BYTES + count;
    for (size_t i = 0; i < count; ++i) {
        info->offsets[static_cast<size_t>(first) + i] = at;
        at += static_cast<size_t>((image[HEADER_BYTES + i] + 7) / 8) * static_cast<size_t>(height);
        if (at > size) return false;
    }
    info->image = image;
    info->height = height;
    info->first = first;
    info->last = last;
    info->baseline = baseline;
    return true;
}

const FontInfo& builtin() {
    if (!builtin_info.image) parse_font(BUILTIN_FONT, sizeof BUILTIN_FONT, &builtin_info);
    return builtin_info;
}

const FontInfo& current_font() {
    const KitState& s = state();
    const uint8_t* f = s.port->font;
    if (f == BUILTIN_FONT || !s.font_loaded) return builtin();
    return loaded_info;  // the loaded image, also for a port that names no font
}

// Characters the font lacks are shown as '?' (or its first character).
int glyph_of(const FontInfo& f, int ch) {
    ch &= 0xFF;
    if (ch >= f.first && ch <= f.last) return ch;
    if ('?' >= f.first && '?' <= f.last) return '?';
    return f.first;
}

int width_of(const FontInfo& f, int glyph) {
    return f.image[HEADER_BYTES + static_cast<size_t>(glyph - f.first)];
}

}  // namespace

const uint8_t* builtin_font() {
    return BUILTIN_FONT;
}

bool use_font(const uint8_t* image, size_t size) {
    KitState& s = state();
    FontInfo info;
    if (size > FONT_IMAGE_MAX) size = FONT_IMAGE_MAX;
    if (!parse_font(image, size, &info)) {
        s.font_loaded = false;
        s.port->font = BUILTIN_FONT;
        return false;
    }
    // Copy only what the font uses: the caller's buffer may be longer than its file was.
    const size_t used =
        info.offsets[info.last] +
        static_cast<size_t>((width_of(info, info.last) + 7) / 8) * static_cast<size_t>(info.height);
    std::memcpy(s.font_image, image, used);
    parse_font(s.font_image, used, &loaded_info);
    s.font_loaded = true;
    s.port->font = s.font_image;
    return true;
}

int char_width(int ch) {
    const FontInfo& f = current_font();
    return width_of(f, glyph_of(f, ch));
}

int font_height() {
    return current_font().height;
}

void draw_char(int ch) {
    const FontInfo& f = current_font();
    Port* p = state().port;
    const int glyph = glyph_of(f, ch);
    const int width = width_of(f, glyph);
    const int left = p->pen_x + p->origin_x, top = p->pen_y - f.baseline + p->origin_y;
    const Clip c = port_clip();
    const bool exclusive_or = p->write_mode == 2;
    const uint8_t ink = colour_bits(p->pen_colour), paper = colour_bits(p->back_colour);
    const int row_bytes = (width + 7) / 8;
    const uint8_t* bits = f.image + f.offsets[glyph];
    for (int row = 0; row < f.height; ++row) {
        const int y = top + row;
        if (y < c.top || y > c.bottom) continue;
        for (int col = 0; col < width; ++col) {
            const int x = left + col;
            if (x < c.left || x > c.right) continue;
            const bool set = bits[row * row_bytes + col / 8] & (0x80 >> (col % 8));
            if (exclusive_or) {
                if (set) plot(x, y, ink, 2);
            } else {
                plot(x, y, set ? ink : paper, 0);
            }
        }
    }
    p->pen_x = static_cast<int16_t>(std::clamp(p->pen_x + width, -32768, 32767));
    note_drawing();
}

void draw_string(const char* text) {
    if (!text) return;
    for (int i = 0; i < MAX_STRING && text[i] != '\0'; ++i)
        draw_char(static_cast<unsigned char>(text[i]));
}

}  // namespace virda::kit

// Saving and restoring screen areas. A saved image starts with a small header (width,
// height, bits per pixel) so that restoring never reads past what was saved.
#include <cstring>

#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/little_endian.h"

namespace virda::kit {

namespace {

// Bytes 0-1 hold the width and 2-3 the height, both little-endian, byte 4 the bits per pixel and
// byte 5 zero. The packed rows start at offset 6, so sizing, saving and restoring must agree on
// this value.
constexpr long HEADER_BYTES = 6;

struct Area {
    int left, top, width, height;  // screen coordinates
};

// Rectangle edges are inclusive, hence the + 1: left 10 and right 19 give width 10. An inverted
// rectangle gets size 0, so the pixel loop in save_image does nothing.
Area area_of(const Rect* r) {
    const Port* p = state().port;
    const int w = r->right - r->left + 1, h = r->bottom - r->top + 1;
    return Area{r->left + p->origin_x, r->top + p->origin_y, w > 0 ? w : 0, h > 0 ? h : 0};
}

// Each row is rounded up to a whole byte: 5 pixels at 4 bits need 20 bits, so 3 bytes.
long row_bytes(int width, int bpp) {
    return (static_cast<long>(width) * bpp + 7) / 8;
}

int stored_bits(uint8_t p, int bpp) {
    return bpp == 1 ? (p != 0) : (p & 15);
}

}  // namespace

// Depends on the current mode's depth, so size the buffer in the same mode that save_image will
// run in.
long image_size(const Rect* r) {
    if (!r) return HEADER_BYTES;
    const Area a = area_of(r);
    return HEADER_BYTES + row_bytes(a.width, state().mode->bits_per_pixel) * a.height;
}

void save_image(const Rect* r, void* buffer) {
    if (!r || !buffer) return;
    const Area a = area_of(r);
    const int bpp = state().mode->bits_per_pixel;
    const Screen& sc = state().screen;
    auto* out = static_cast<uint8_t*>(buffer);
    put_le_u16(out, static_cast<uint16_t>(a.width));
    put_le_u16(out + 2, static_cast<uint16_t>(a.height));
    out[4] = static_cast<uint8_t>(bpp);
    out[5] = 0;
    const long stride = row_bytes(a.width, bpp);
    uint8_t* data = out + HEADER_BYTES;
    // Clearing first gives off-screen pixels the value 0 and lets the loop below OR pixels into
    // shared bytes.
    std::memset(data, 0, static_cast<size_t>(stride * a.height));
    const int per_byte = 8 / bpp;
    for (int row = 0; row < a.height; ++row) {
        const int y = a.top + row;
        if (y < 0 || y >= sc.height) continue;
        for (int col = 0; col < a.width; ++col) {
            const int x = a.left + col;
            if (x < 0 || x >= sc.width) continue;
            const uint8_t p = sc.pixels[sc.at(x, y)];
            // The leftmost pixel takes the highest bits: at 4 bits the shifts run 4, 0; at 1 bit
            // they run 7 down to 0.
            const int shift = 8 - bpp * (col % per_byte + 1);
            data[row * stride + col / per_byte] |=
                static_cast<uint8_t>(stored_bits(p, bpp) << shift);
        }
    }
}

void restore_image(const Rect* r, const void* buffer) {
    if (!r || !buffer) return;
    const Area a = area_of(r);
    const auto* in = static_cast<const uint8_t*>(buffer);
    // The saved size rules: a different rectangle only chooses where the image goes.
    const int width = le_u16(in), height = le_u16(in + 2), bpp = in[4];
    // Leaving here for other depths also keeps a zero depth from reaching the division below.
    if (bpp != 1 && bpp != 4) return;
    Screen& sc = state().screen;
    const bool one_bit_now = state().mode->bits_per_pixel == 1;
    const long stride = row_bytes(width, bpp);
    const uint8_t* data = in + HEADER_BYTES;
    const int per_byte = 8 / bpp;
    for (int row = 0; row < height; ++row) {
        const int y = a.top + row;
        // Only the screen edges limit the restore; the port's clip rectangle is not consulted.
        if (y < 0 || y >= sc.height) continue;
        for (int col = 0; col < width; ++col) {
            const int x = a.left + col;
            if (x < 0 || x >= sc.width) continue;
            const int shift = 8 - bpp * (col % per_byte + 1);
            int v = (data[row * stride + col / per_byte] >> shift) & ((1 << bpp) - 1);
            if (bpp == 1) v = v ? 15 : 0;
            // A 4-bit image shown in a one-bit mode turns every non-zero colour into 15, so 8
            // becomes 15 and 0 stays 0.
            if (one_bit_now) v = v ? 15 : 0;
            sc.pixels[sc.at(x, y)] = static_cast<uint8_t>(v);
        }
    }
    note_drawing();
}

}  // namespace virda::kit

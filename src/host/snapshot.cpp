#include "host/snapshot.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/cp437.h"
#include "host/cp437_font.h"
#include "platform/kit.h"
#include "platform/output_file.h"

namespace virda::host {

void render_text_screen(const bios::TextScreen& screen, IndexedImage* out) {
    out->width = TEXT_IMAGE_WIDTH;
    out->height = TEXT_IMAGE_HEIGHT;
    out->pixels.assign(size_t(out->width) * out->height, 0);
    for (int row = 0; row < bios::TEXT_ROWS; ++row) {
        for (int column = 0; column < bios::TEXT_COLUMNS; ++column) {
            uint16_t cell = screen.cells[row][column];
            const uint8_t* glyph = CP437_FONT[cell & 0xFF];
            uint8_t attribute = uint8_t(cell >> 8);
            uint8_t fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
            for (int y = 0; y < GLYPH_HEIGHT; ++y) {
                uint8_t* p = &out->pixels[size_t(row * GLYPH_HEIGHT + y) * out->width +
                                          size_t(column) * GLYPH_WIDTH];
                for (int x = 0; x < GLYPH_WIDTH; ++x) p[x] = (glyph[y] >> (7 - x)) & 1 ? fg : bg;
            }
        }
    }
}

void compose_screen(IndexedImage* out) {
    if (bios::video_mode() == bios::VideoMode::text) {
        render_text_screen(bios::text_screen(), out);
        return;
    }
    const kit::Screen& s = kit::screen();
    out->width = s.width;
    out->height = s.height;
    out->pixels.assign(size_t(s.width) * s.height, 0);
    for (int y = 0; y < s.height && s.at(0, y) + size_t(s.width) <= s.pixels.size(); ++y)
        std::copy_n(s.pixels.begin() + std::ptrdiff_t(s.at(0, y)), s.width,
                    out->pixels.begin() + std::ptrdiff_t(size_t(y) * s.width));
}

namespace {

struct File {
    FILE* f;
    ~File() {
        if (f) fclose(f);
    }
};

// The file's own failure (errno's reason) on stderr; a writer's failure has been told.
int report_write(const std::string& path, int err) {
    if (err == 0) return 1;
    if (err != platform::OUTPUT_WRITER_FAILED)
        std::fprintf(stderr, "%s: cannot write: %s\n", path.c_str(), std::strerror(err));
    return 0;
}

void png_error_to_stderr(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "png: %s\n", message);
    png_longjmp(png, 1);
}
void png_warning_ignored(png_structp, png_const_charp) {}

}  // namespace

namespace {

// The PNG of write_indexes_png (width x height indexes at pixels, a row every stride bytes)
// into f; false when libpng gave up (its message on stderr).
bool write_png_stream(std::FILE* f, int width, int height, const uint8_t* pixels, size_t stride) {
    struct {
        int width, height;
        const uint8_t* pixels;
    } image{width, height, pixels};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_to_stderr,
                                              png_warning_ignored);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Rows are packed two pixels a byte here, so nothing the jump skips needs unwinding.
    const size_t row_bytes = size_t(image.width + 1) / 2;
    std::vector<uint8_t> row(row_bytes);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // Screens are long runs of one index, which run-length matching finds as well as the
    // default search at a fraction of its time. Palette rows go unfiltered, as advised.
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    png_set_compression_buffer_size(png, 1 << 16);
    // Run-length matching looks back one byte alone, so a small window and hash table lose
    // nothing: zlib's state is 64 KB instead of 320 KB, fewer pages to fault in and slide.
    // (A window far smaller slides its hash table every few hundred bytes, and a smaller
    // memLevel ends the blocks sooner, each with its own code tables.)
    png_set_compression_window_bits(png, 13);
    png_set_compression_mem_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, image.width, image.height, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i].red = png_byte(kit::PALETTE[i] >> 16);
        palette[i].green = png_byte(kit::PALETTE[i] >> 8);
        palette[i].blue = png_byte(kit::PALETTE[i]);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    const size_t pairs = size_t(image.width) / 2;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.pixels + size_t(y) * stride;
        size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Eight pixels at a time in one word: each pair's two low nibbles meet in one
            // byte, then the four bytes close up. A byte at a time was a tenth of a render.
            for (; i + 4 <= pairs; i += 4) {
                uint64_t w;
                std::memcpy(&w, p + 2 * i, 8);
                w = (w & 0x000F000F000F000Full) << 4 | (w >> 8 & 0x000F000F000F000Full);
                w = (w | w >> 8) & 0x0000FFFF0000FFFFull;
                w = (w | w >> 16) & 0x00000000FFFFFFFFull;
                const uint32_t packed = uint32_t(w);
                std::memcpy(&row[i], &packed, 4);
            }
        }
        for (; i < pairs; ++i) row[i] = uint8_t((p[2 * i] & 0x0F) << 4 | (p[2 * i + 1] & 0x0F));
        // An odd width's last pixel sits in the high half of its byte.
        if (image.width & 1) row[pairs] = uint8_t((p[2 * pairs] & 0x0F) << 4);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The rows of width x height indexes at pixels (count of them), a row every stride bytes,
// written as write_png says.
int write_indexes_png(const std::string& path, int width, int height, const uint8_t* pixels,
                      size_t count, size_t stride) {
    if (width <= 0 || height <= 0 || stride < size_t(width) ||
        count < stride * (height - 1) + size_t(width)) {
        std::fprintf(stderr, "%s: no image to write\n", path.c_str());
        return 0;
    }
    return report_write(path, platform::write_output_file(path, [&](std::FILE* f) {
                            return write_png_stream(f, width, height, pixels, stride);
                        }));
}

}  // namespace

int write_png(const std::string& path, const IndexedImage& image) {
    return write_indexes_png(path, image.width, image.height, image.pixels.data(),
                             image.pixels.size(), size_t(image.width));
}

int write_screen_png(const std::string& path) {
    // The framebuffer is written where it lies: a copy of a 640x480 screen was a few
    // per cent of a small render.
    const kit::Screen& s = kit::screen();
    if (bios::video_mode() != bios::VideoMode::text && s.width > 0 &&
        s.pixels.size() >= size_t(s.pitch) * s.height)
        return write_indexes_png(path, s.width, s.height, s.pixels.data(), s.pixels.size(),
                                 size_t(s.pitch));
    IndexedImage image;
    compose_screen(&image);
    return write_png(path, image);
}

int read_png(const std::string& path, IndexedImage* out) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) return 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_to_stderr,
                                             png_warning_ignored);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    IndexedImage image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_packing(png);  // one index a byte
    png_read_update_info(png, info);
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(image.width) || image.width > 1 << 14 ||
        image.height > 1 << 14) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    image.pixels.resize(size_t(image.width) * image.height);
    rows.resize(size_t(image.height));
    for (int y = 0; y < image.height; ++y) rows[size_t(y)] = &image.pixels[size_t(y) * image.width];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *out = std::move(image);
    return 1;
}

std::string text_screen_utf8(const bios::TextScreen& screen) {
    std::string out;
    for (int row = 0; row < bios::TEXT_ROWS; ++row) {
        for (int column = 0; column < bios::TEXT_COLUMNS; ++column)
            append_cp437_as_utf8(out, uint8_t(screen.cells[row][column]));
        out += '\n';
    }
    return out;
}

int write_snapshot(const std::string& dir, const std::string& name) {
    std::string base = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (!write_screen_png(base + ".png")) return 0;
    if (bios::video_mode() != bios::VideoMode::text) return 1;
    std::string text = text_screen_utf8(bios::text_screen());
    return report_write(base + ".txt", platform::write_output_file(base + ".txt", text));
}

}  // namespace virda::host

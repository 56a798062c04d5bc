#include "host/snapshot.h"

#include <png.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A row of the picture (width indexes at p) as PNG stores it at 4 bits a pixel: its filter
// byte (none) and the pixels two to a byte, into line (1 + (width + 1) / 2 bytes).
void pack_row(const uint8_t* p, int width, uint8_t* line) {
    line[0] = 0;
    uint8_t* row = line + 1;
    const size_t pairs = size_t(width) / 2;
    size_t i = 0;
#if defined(__SSE2__)
    // Thirty-two pixels at a time: in each 16-bit lane the pair's first pixel is the low
    // byte, so the packed byte is (lane & 15) << 4 | (lane >> 8 & 15).
    const __m128i nibble = _mm_set1_epi16(0x000F);
    const auto pack = [nibble](__m128i v) {
        return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, nibble), 4),
                            _mm_and_si128(_mm_srli_epi16(v, 8), nibble));
    };
    for (; i + 16 <= pairs; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(pack(a), pack(b)));
    }
#else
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
            std::memcpy(row + i, &packed, 4);
        }
    }
#endif
    for (; i < pairs; ++i) row[i] = uint8_t((p[2 * i] & 0x0F) << 4 | (p[2 * i + 1] & 0x0F));
    // An odd width's last pixel sits in the high half of its byte.
    if (width & 1) row[pairs] = uint8_t((p[2 * pairs] & 0x0F) << 4);
}

// The zlib stream of the picture's rows (the contents of its IDAT chunks), handed to
// emit(bytes, count) a buffer at a time as it is made; false when zlib could not start (no
// memory).
//
// Screens are long runs of one index, which run-length matching finds as well as the
// default search at a fraction of its time. That matching looks back one byte alone, yet
// zlib slides its window and rewrites its hash tables whenever the window fills, which was a
// third of a small render's instructions. So the rows go through in pieces shorter than
// the window, each from a compressor started afresh and ended on a byte boundary (a sync
// flush): one deflate stream all the same, its zlib header and check written here. A 16 KB
// window is as fast as a larger one and has fewer pages to fault in.
template <typename Emit>
bool deflate_rows(const uint8_t* pixels, int width, int height, size_t stride, Emit emit) {
    constexpr int WINDOW_BITS = 14;
    constexpr size_t PIECE = 32000;  // zlib first slides a 16 KB window after 32,506 bytes
    z_stream z{};
    // memLevel sets how many symbols a block holds before it ends with code tables of its
    // own, and the pages of zlib's buffers. A small picture is done before the tables cost
    // much, and faults in fewer pages at 6; a picture of many colours over a large screen
    // builds a tenth of its time's tables there, and fewer at 9.
    const size_t line_size = 1 + (size_t(width) + 1) / 2;  // the filter byte, two pixels a byte
    const int mem_level = size_t(height) * line_size > (size_t(1) << 19) ? 9 : 6;
    if (deflateInit2(&z, 1, Z_DEFLATED, -WINDOW_BITS, mem_level, Z_RLE) != Z_OK) return false;
    std::vector<uint8_t> out(1 << 15);
    // The zlib header: deflate and the window's size, then the fastest level, no dictionary,
    // and the check bits that make the two bytes a multiple of 31.
    const unsigned method = 0x08 | unsigned(WINDOW_BITS - 8) << 4;
    out[0] = uint8_t(method);
    out[1] = uint8_t((31 - method * 256 % 31) % 31);
    size_t used = 2;
    bool ok = true;
    const auto run = [&](const uint8_t* data, size_t n, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(n);
        for (;;) {
            z.next_out = out.data() + used;
            z.avail_out = static_cast<uInt>(out.size() - used);
            const int r = deflate(&z, flush);
            used = out.size() - z.avail_out;
            if (used == out.size()) {
                emit(out.data(), used);
                used = 0;
            }
            if (r == Z_STREAM_END) return;
            if (r != Z_OK && r != Z_BUF_ERROR) {
                ok = false;
                return;
            }
            // Done when zlib took all the input and had room to spare for what it keeps.
            if (z.avail_in == 0 && z.avail_out != 0 && flush != Z_FINISH) return;
        }
    };
    std::vector<uint8_t> line(line_size);
    uLong check = adler32(0L, Z_NULL, 0);
    size_t piece = 0;
    for (int y = 0; y < height && ok; ++y) {
        pack_row(pixels + size_t(y) * stride, width, line.data());
        if (piece > 0 && piece + line.size() > PIECE) {
            run(nullptr, 0, Z_SYNC_FLUSH);
            deflateReset(&z);
            piece = 0;
        }
        check = adler32(check, line.data(), static_cast<uInt>(line.size()));
        run(line.data(), line.size(), Z_NO_FLUSH);
        piece += line.size();
    }
    if (ok) run(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (!ok) return false;
    if (out.size() - used < 4) {
        emit(out.data(), used);
        used = 0;
    }
    for (int shift = 24; shift >= 0; shift -= 8) out[used++] = uint8_t(check >> shift);
    emit(out.data(), used);
    return true;
}

// Where libpng's bytes go: the file, a failed write noted rather than jumped out of, so that
// the compressor's chunks can be written while it runs.
struct PngTarget {
    std::FILE* f;
    int error = 0;  // errno of the first failed write
};

void png_write_to_target(png_structp png, png_bytep data, size_t n) {
    auto* t = static_cast<PngTarget*>(png_get_io_ptr(png));
    if (t->error == 0 && std::fwrite(data, 1, n, t->f) != n) t->error = errno ? errno : EIO;
}

void png_flush_target(png_structp png) {
    auto* t = static_cast<PngTarget*>(png_get_io_ptr(png));
    if (t->error == 0 && std::fflush(t->f) != 0) t->error = errno ? errno : EIO;
}

// The PNG of write_indexes_png (width x height indexes at pixels, a row every stride bytes)
// into f; false when libpng or zlib gave up or the file could not be written (the reason on
// stderr).
bool write_png_stream(std::FILE* f, int width, int height, const uint8_t* pixels, size_t stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_to_stderr,
                                              png_warning_ignored);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngTarget target{f};
    // Everything the jump skips was made before it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &target, png_write_to_target, png_flush_target);
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i].red = png_byte(kit::PALETTE[i] >> 16);
        palette[i].green = png_byte(kit::PALETTE[i] >> 8);
        palette[i].blue = png_byte(kit::PALETTE[i]);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // The rows, compressed here, go out as IDAT chunks of the compressor's buffer. From here
    // libpng cannot jump: its writes do not fail, and no chunk is longer than the buffer.
    const auto idat = [png](const uint8_t* data, size_t n) {
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data, n);
    };
    const bool compressed = deflate_rows(pixels, width, height, stride, idat);
    if (compressed) png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    if (!compressed) std::fprintf(stderr, "png: the picture cannot be compressed\n");
    if (target.error != 0)
        std::fprintf(stderr, "png: cannot write: %s\n", std::strerror(target.error));
    return compressed && target.error == 0;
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

// pngpixels FILE.png [OUT]: the picture as libpng decodes it, whatever its bit depth, colour
// type, filters or compression: a line "WIDTH HEIGHT", then one line a row of runs
// "RRGGBBAA*COUNT". Two files of the same picture print the same text, and where pictures
// differ a line diff points at the rows. Writes to OUT, or standard output; exit 1 when the
// file cannot be decoded.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pngpixels FILE.png [OUT]\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "pngpixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "pngpixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    std::string text = std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
    char run[32];
    for (png_uint_32 y = 0; y < image.height; ++y) {
        const png_byte* row = &rgba[size_t(y) * image.width * 4];
        for (png_uint_32 x = 0; x < image.width;) {
            png_uint_32 end = x + 1;
            while (end < image.width && std::equal(row + end * 4, row + end * 4 + 4, row + x * 4))
                ++end;
            std::snprintf(run, sizeof run, "%s%02x%02x%02x%02x*%u", x ? " " : "", row[x * 4],
                          row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3], end - x);
            text += run;
            x = end;
        }
        text += '\n';
    }
    std::FILE* out = argc == 3 ? std::fopen(argv[2], "wb") : stdout;
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && out != stdout && std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "pngpixels: %s: cannot be written\n", argc == 3 ? argv[2] : "-");
        return 1;
    }
    return 0;
}

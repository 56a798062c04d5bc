#pragma once
// The screen as shown, as an image of palette indexes: the text screen rendered with the
// CP437 font (640x400), or the graphics framebuffer as it is (no pointer). Written as 4-bit
// palette PNGs, and the text screen as 25 lines of UTF-8, for shots and final snapshots.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios.h"

namespace virda::host {

constexpr int TEXT_IMAGE_WIDTH = bios::TEXT_COLUMNS * 8, TEXT_IMAGE_HEIGHT = bios::TEXT_ROWS * 16;

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // palette indexes 0-15, row-major
};

// Text cells: foreground = attribute bits 0-3, background = bits 4-6; bit 7 (blink) is
// ignored, so shots are steady. The cursor is not drawn.
void render_text_screen(const bios::TextScreen& screen, IndexedImage* out);
// The current video mode's screen: the rendered text screen or kit::screen().
void compose_screen(IndexedImage* out);

// 4-bit palette PNG with the kit's 16 colours. Returns 1 on success, 0 (message on stderr)
// on failure.
int write_png(const std::string& path, const IndexedImage& image);
// compose_screen's image as write_png writes it.
int write_screen_png(const std::string& path);
// Reads a palette PNG (any bit depth) back as indexes. 0 when it is not one or unreadable.
int read_png(const std::string& path, IndexedImage* out);

// 25 lines of 80 characters, CP437 as UTF-8, each ending in '\n'.
std::string text_screen_utf8(const bios::TextScreen& screen);

// Writes dir/name.png and, in text mode, dir/name.txt. 1 on success, 0 on failure.
int write_snapshot(const std::string& dir, const std::string& name);

}  // namespace virda::host

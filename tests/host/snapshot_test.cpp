#include "host/snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/cp437.h"
#include "host/cp437_font.h"
#include "platform/bios.h"
#include "platform/kit.h"

using namespace virda;
using namespace virda::host;

namespace {

std::string temp_dir() {
    char path[] = "/tmp/virda-host-XXXXXX";
    return mkdtemp(path) ? path : "/tmp";
}

TEST(Snapshot, PaletteImageRoundTripsThroughPng) {
    IndexedImage image;
    image.width = 7;  // odd: the last byte of a row holds one pixel
    image.height = 3;
    for (int i = 0; i < 21; ++i) image.pixels.push_back(uint8_t((i * 5) % 16));
    std::string path = temp_dir() + "/round.png";
    ASSERT_EQ(write_png(path, image), 1);
    IndexedImage back;
    ASSERT_EQ(read_png(path, &back), 1);
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, image.pixels);

    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 4) << "bit depth";
    EXPECT_EQ(bytes[25], 3) << "palette colour type";

    EXPECT_EQ(write_png("/nonexistent-dir/x.png", image), 0);
    EXPECT_EQ(read_png("/nonexistent-dir/x.png", &back), 0);
    std::ofstream(path) << "not a png";
    EXPECT_EQ(read_png(path, &back), 0);
}

// Rows are packed thirty-two pixels at a time with the rest one pair at a time: widths on
// either side of those steps, with every index in every position, must read back as written.
TEST(Snapshot, EveryRowWidthRoundTripsThroughPng) {
    const std::string path = temp_dir() + "/widths.png";
    for (int width : {1, 2, 8, 9, 31, 32, 33, 63, 64, 65, 640, 641}) {
        IndexedImage image;
        image.width = width;
        image.height = 5;
        for (int i = 0; i < width * 5; ++i) image.pixels.push_back(uint8_t((i * 7 + i / 16) % 16));
        ASSERT_EQ(write_png(path, image), 1) << width;
        IndexedImage back;
        ASSERT_EQ(read_png(path, &back), 1) << width;
        EXPECT_EQ(back.width, width);
        EXPECT_EQ(back.pixels, image.pixels) << width;
    }
}

// The rows are compressed in pieces of about 32 KB, each by a compressor started afresh: a
// picture of several pieces, with runs that go on across their ends and noise that fills
// more than one IDAT chunk, reads back as written.
TEST(Snapshot, ALargePictureRoundTripsThroughPng) {
    for (int noise : {0, 1}) {
        IndexedImage image;
        image.width = 1920;
        image.height = 1080;
        image.pixels.resize(size_t(image.width) * image.height);
        uint32_t h = 12345;
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            h = h * 1664525u + 1013904223u;
            const uint8_t run = uint8_t((i / 5000) % 16);  // runs longer than a row
            image.pixels[i] = noise ? uint8_t(h >> 28) : run;
        }
        const std::string path = temp_dir() + "/large.png";
        ASSERT_EQ(write_png(path, image), 1) << noise;
        IndexedImage back;
        ASSERT_EQ(read_png(path, &back), 1) << noise;
        EXPECT_EQ(back.height, 1080);
        EXPECT_TRUE(back.pixels == image.pixels) << noise;
        // The chunks are written while the rows are compressed: a full disk fails the write.
        if (noise) {
            EXPECT_EQ(write_png("/dev/full", image), 0);
        }
    }
}

TEST(Snapshot, TextScreenAsUtf8Lines) {
    bios::TextScreen s{};
    for (auto& row : s.cells)
        for (auto& cell : row) cell = 0x0720;
    const uint8_t box[] = {0xC9, 0xCD, 0xBB, 0xB3, 0x10, 0x00, 0xDB, 0x82, 0xE6};
    for (int i = 0; i < 9; ++i) s.cells[2][i] = uint16_t(0x1F00 | box[i]);
    std::string text = text_screen_utf8(s);
    std::istringstream in(text);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (lines == 2)
            EXPECT_EQ(line.substr(0, 23), "╔═╗│► █éµ");
        else
            EXPECT_EQ(line, std::string(80, ' '));
        ++lines;
    }
    EXPECT_EQ(lines, 25);
    EXPECT_EQ(text.back(), '\n');
}

TEST(Snapshot, Cp437AndUnicodeAgree) {
    for (int c = 0x20; c < 256; ++c) {
        std::string u;
        append_cp437_as_utf8(u, uint8_t(c));
        uint32_t cp = 0;
        ASSERT_EQ(decode_utf8(u.data(), u.size(), &cp), int(u.size())) << c;
        EXPECT_EQ(unicode_to_cp437(cp), c == 0xFF ? 0xFF : c) << std::hex << c;
    }
    EXPECT_EQ(unicode_to_cp437(0x03BC), 0xE6);  // Greek mu typed: the micro sign
    EXPECT_EQ(unicode_to_cp437(0x20AC), -1);    // no euro in CP437
    EXPECT_EQ(unicode_to_cp437(0x0A), -1);
    uint32_t cp = 0;
    EXPECT_EQ(decode_utf8("\xC0\x80", 2, &cp), 0);  // overlong
    EXPECT_EQ(decode_utf8("\xE2\x82", 2, &cp), 0);  // cut short
}

TEST(Snapshot, TextCellsRenderWithForegroundAndBackground) {
    bios::TextScreen s{};
    for (auto& row : s.cells)
        for (auto& cell : row) cell = 0x0000;
    s.cells[0][0] = 0x1EDB;  // full block, yellow on blue
    s.cells[0][1] = 0x9E20;  // blank with blink bit: background blue, not bright
    s.cells[24][79] = 0x4F41;
    IndexedImage img;
    render_text_screen(s, &img);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 400);
    EXPECT_EQ(img.pixels[0], 14);
    EXPECT_EQ(img.pixels[15 * 640 + 7], 14);
    EXPECT_EQ(img.pixels[8], 1);
    int fg = 0, bg = 0;
    for (int y = 384; y < 400; ++y)
        for (int x = 632; x < 640; ++x) (img.pixels[size_t(y) * 640 + x] == 15 ? fg : bg)++;
    EXPECT_GT(fg, 10);
    EXPECT_EQ(fg + bg, 128);
}

// Rows of a screen 1024 pixels wide lie further apart than its width: the picture written,
// and the one the window host is given, must be the screen's rows all the same.
TEST(Snapshot, TheScreenOfEveryModeIsWrittenRowByRow) {
    const std::string path = temp_dir() + "/screen.png";
    for (int id : {4, 6, 8}) {
        bios::reset();
        kit::reset();
        kit::init_graphics(-id);
        kit::set_display(256);
        const kit::Screen& s = kit::screen();
        for (int k = 0; k < 40; ++k) {
            kit::pen_color(1 + k % 15);
            kit::move_to(int16_t(k * 37 % s.width), 0);
            kit::line_to(int16_t(s.width - 1 - k * 53 % s.width), int16_t(s.height - 1));
        }
        std::vector<uint8_t> rows;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) rows.push_back(s.pixels[s.at(x, y)]);
        for (int y = 0; y < s.height; ++y)  // what lies past a row's width is never drawn on
            for (int x = s.width; x < s.pitch; ++x) ASSERT_EQ(s.pixels[s.at(x, y)], 0) << id;
        ASSERT_EQ(write_screen_png(path), 1) << id;
        IndexedImage back;
        ASSERT_EQ(read_png(path, &back), 1) << id;
        EXPECT_EQ(back.width, s.width) << id;
        EXPECT_EQ(back.pixels, rows) << id;
        IndexedImage composed;
        compose_screen(&composed);
        EXPECT_EQ(composed.pixels, rows) << id;
    }
    kit::reset();
    bios::reset();
}

TEST(Snapshot, WritesPngAndTextInTextMode) {
    bios::reset();
    std::string dir = temp_dir();
    bios::write_char_attribute(0xC4, 0x07, 3);
    ASSERT_EQ(write_snapshot(dir, "shot"), 1);
    IndexedImage img;
    ASSERT_EQ(read_png(dir + "/shot.png", &img), 1);
    EXPECT_EQ(img.width, 640);
    std::ifstream f(dir + "/shot.txt");
    std::string first;
    std::getline(f, first);
    EXPECT_EQ(first.substr(0, 9), "───");
}

}  // namespace

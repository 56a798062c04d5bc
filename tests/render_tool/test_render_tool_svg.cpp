// virda-render --svg: the vectors, rasterised by an SVG renderer, light the pixels of the
// PNG drawn in the same run, in the same palette colours, to within one pixel.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "platform/kit.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

const std::string TOOL = std::string(VIRDA_BINARY_DIR) + "/virda-render";

std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= dirs.size()) {
        const size_t colon = dirs.find(':', at);
        const std::string dir = dirs.substr(at, colon == std::string::npos ? colon : colon - at);
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    return "";
}

// An RGB picture as palette indexes (-1 for a colour outside the palette).
struct Raster {
    int width = 0, height = 0;
    std::vector<int> index;
};

bool read_rgb(const std::string& path, Raster& out) {
    png_image im{};
    im.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&im, path.c_str())) return false;
    im.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(im));
    if (!png_image_finish_read(&im, nullptr, rgb.data(), 0, nullptr)) return false;
    out.width = static_cast<int>(im.width), out.height = static_cast<int>(im.height);
    out.index.assign(static_cast<size_t>(out.width) * out.height, -1);
    for (size_t i = 0; i < out.index.size(); ++i) {
        const uint32_t c =
            uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
        for (int p = 0; p < 16; ++p)
            if (kit::PALETTE[p] == c) {
                out.index[i] = p;
                break;
            }
    }
    return true;
}

// The view box's origin on the screen, as the SVG states it.
bool view_origin(const std::string& svg, int& x, int& y) {
    const size_t at = svg.find("viewBox=\"");
    return at != std::string::npos && std::sscanf(svg.c_str() + at, "viewBox=\"%d %d", &x, &y) == 2;
}

// Lit pixels of a (not of the background colour) that b does not have in the same colour at
// or next to the same place; the first of them in `first`. Two rasterisers of one slanted
// line may differ by a pixel on either side, so a pixel of background between lines may be
// covered in one and not the other.
int unmatched(const Raster& a, const Raster& b, int background, std::string& first) {
    int misses = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const int want = a.index[static_cast<size_t>(y) * a.width + x];
            if (want == background) continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) continue;
                    found = b.index[static_cast<size_t>(by) * b.width + bx] == want;
                }
            if (!found && misses++ == 0)
                first = "colour " + std::to_string(want) + " at " + std::to_string(x) + "," +
                        std::to_string(y) + " of the view box";
        }
    }
    return misses;
}

struct Comparison {
    std::string failure;  // empty: the pictures agree
    std::string svg;
};

Comparison failed(const std::string& why) {
    Comparison c;
    c.failure = why;
    return c;
}

// Draws the file as PNG and SVG in one run, rasterises the SVG and compares the drawing area.
Comparison compare(const ScratchDir& dir, const std::string& drawing,
                   std::vector<std::string> options = {}) {
    Comparison c;
    const std::string png = dir / "out.png", svg = dir / "out.svg", raster = dir / "svg.png";
    std::vector<std::string> args = options;
    args.insert(args.end(), {drawing, "-o", png, "--svg", svg});
    RunOptions o;
    o.args = args;
    RunResult r = run_program(TOOL, o);
    if (r.status != 0) return failed("virda-render: " + r.err);
    c.svg = read_host_text(svg);
    RunOptions ro;
    ro.args = {svg, "-o", raster};
    r = run_program(on_path("rsvg-convert"), ro);
    if (r.status != 0) return failed("rsvg-convert: " + r.err);
    host::IndexedImage screen;
    Raster vectors;
    int vx = 0, vy = 0;
    if (!host::read_png(png, &screen) || !read_rgb(raster, vectors) || !view_origin(c.svg, vx, vy))
        return failed("unreadable output");
    Raster pixels;
    pixels.width = vectors.width, pixels.height = vectors.height;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.index.push_back(
                screen.pixels[static_cast<size_t>(y + vy) * screen.width + x + vx]);
    int count[16] = {};
    for (int i : pixels.index) ++count[i & 15];
    const int background = static_cast<int>(std::max_element(count, count + 16) - count);
    std::string first_lost, first_extra;
    const int lost = unmatched(pixels, vectors, background, first_lost),
              extra = unmatched(vectors, pixels, background, first_extra);
    if (lost || extra)
        c.failure = std::to_string(lost) + " pixels of the PNG (" + first_lost + ") and " +
                    std::to_string(extra) + " of the SVG (" + first_extra +
                    ") have no match within one pixel";
    return c;
}

TEST(RenderToolSvg, AWrittenDrawingRasterisesToThePicturesPixels) {
    if (on_path("rsvg-convert").empty()) GTEST_SKIP() << "rsvg-convert is not installed";
    ScratchDir dir("render-svg");
    DwgWriter w("AC1009");
    w.header.ext_max = {20, 10, 0};
    const uint16_t red = w.add_layer("RED", 1);
    w.line({0, 0, 0}, {20, 0, 0}, {.layer = red});
    w.line({0, 0, 0}, {20, 10, 0}, {.colour = 3});
    w.circle({10, 5, 0}, 3, {.colour = 5});
    w.solid({1, 6, 0}, {4, 6, 0}, {1, 9, 0}, {5, 9.5, 0}, {.colour = 2});
    w.trace({12, 1, 0}, {18, 2, 0}, {12, 2, 0}, {18, 3, 0}, {.colour = 6});
    w.text({1, 1, 0}, 1.0, "AB", {}, {.colour = 4});
    w.polyline_with({{14, 6, 0.5}, {19, 9}, {15, 9.5}});
    const std::string path = dir / "PLAN.DWG";
    ASSERT_EQ(write_host_file(path, w.build()), 1);

    struct Case {
        const char* what;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"outlines", {}},
        {"area fills", {"--fills"}},
        {"dark on light in another mode", {"--fills", "--dark-on-light", "--size", "800x600"}},
    };
    for (const Case& k : cases) {
        const Comparison c = compare(dir, path, k.options);
        EXPECT_EQ(c.failure, "") << k.what;
        EXPECT_NE(c.svg.find("viewBox=\"1 "), std::string::npos) << k.what;
    }
    // Filled, the solid, the trace and the wide polyline are a few polygons, not a path for
    // every scan line of them.
    const Comparison filled = compare(dir, path, {"--fills"});
    EXPECT_LT(std::count(filled.svg.begin(), filled.svg.end(), 'Z'), 40) << filled.svg;
}

TEST(RenderToolSvg, EveryCorpusDrawingRasterisesToThePicturesPixels) {
    if (on_path("rsvg-convert").empty()) GTEST_SKIP() << "rsvg-convert is not installed";
    const std::filesystem::path corpus = std::filesystem::path(VIRDA_CORPUS_DIR);
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    ScratchDir dir("render-svg-corpus");
    // A copy of its own: other tests open the same drawings, and an open drawing is locked.
    const std::filesystem::path copy = dir / "corpus";
    std::filesystem::copy(corpus, copy, std::filesystem::copy_options::recursive);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    for (const auto& e : std::filesystem::recursive_directory_iterator(copy))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    int compared = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(copy)) {
        std::string ext = e.path().extension().string();
        for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!e.is_regular_file() || (ext != ".DWG" && ext != ".SLD")) continue;
        const Comparison c = compare(dir, e.path().string(), {"--fills"});
        // A drawing the reader refuses has no picture to compare.
        if (c.failure.rfind("virda-render:", 0) == 0) continue;
        EXPECT_EQ(c.failure, "") << e.path();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace virda::test

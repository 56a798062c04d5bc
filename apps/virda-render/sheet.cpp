// The contact sheet: every drawing and slide of a directory drawn small, in rows, each with
// its file name below it, for a look at an archive at a glance.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_run.h"
#include "host/cp437_font.h"
#include "host/snapshot.h"
#include "render_tool.h"

namespace virda::tool {

namespace fs = std::filesystem;

namespace {

// Sizes are in pixels. A cell is 168 wide (160 and the gap) and 146 high (120, 18 for the name and
// the gap). COLUMNS is the most a row holds; fewer files make a narrower sheet.
constexpr int THUMB_WIDTH = 160, THUMB_HEIGHT = 120, NAME_ROWS = 18, GAP = 8, COLUMNS = 6;
constexpr uint8_t SHEET_BACKGROUND = 0, FRAME_COLOUR = 8, NAME_COLOUR = 15, REFUSED_COLOUR = 4;

// Compares the extension in upper case, so plan.dwg and PLAN.DWG both count. The cast to unsigned
// char is needed because toupper is undefined for negative values.
bool listed(const fs::path& p) {
    std::string e = p.extension().string();
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e == ".DWG" || e == ".SLD";
}

// Shrinks by a whole factor; in each block the colour that is not the background and covers
// most of it wins, so that thin lines survive the reduction.
host::IndexedImage shrink(const host::IndexedImage& in, int factor, uint8_t background) {
    host::IndexedImage out;
    // Rounded up so that an incomplete last block still gets a pixel: 350 rows by a factor of 4
    // give 88, the last made from 2 source rows.
    out.width = (in.width + factor - 1) / factor;
    out.height = (in.height + factor - 1) / factor;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, background);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            std::array<int, 16> count{};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const int sx = x * factor + dx, sy = y * factor + dy;
                    if (sx >= in.width || sy >= in.height) continue;
                    ++count[in.pixels[static_cast<size_t>(sy) * in.width + sx] & 15];
                }
            }
            // With the background's count cleared, a single line pixel in a block of 16 still
            // wins. A block of background alone leaves every count at 0 and keeps the colour the
            // picture was filled with. Equal counts go to the lower index.
            count[background] = 0;
            const auto best = std::max_element(count.begin(), count.end());
            if (*best > 0)
                out.pixels[static_cast<size_t>(y) * out.width + x] =
                    static_cast<uint8_t>(best - count.begin());
        }
    }
    return out;
}

// Stands in for the background colour that shrink must ignore. The result is from 0 to 15, as
// shrink's table of counts requires; a tie goes to the lower index.
uint8_t most_common(const host::IndexedImage& im) {
    std::array<size_t, 16> count{};
    for (uint8_t p : im.pixels) ++count[p & 15];
    return static_cast<uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
}

// Pixels outside the image are dropped, so callers need not clip what they draw.
void put(host::IndexedImage& im, int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < im.width && y < im.height)
        im.pixels[static_cast<size_t>(y) * im.width + x] = c;
}

void write_text(host::IndexedImage& im, int x, int y, const std::string& text, uint8_t c) {
    // Taken as unsigned so that bytes from 0x80 up index the upper half of the font instead of
    // going negative.
    for (unsigned char ch : text) {
        const uint8_t* glyph = host::CP437_FONT[ch];
        for (int row = 0; row < host::GLYPH_HEIGHT; ++row)
            for (int col = 0; col < host::GLYPH_WIDTH; ++col)
                if (glyph[row] & (0x80 >> col)) put(im, x + col, y + row, c);
        x += host::GLYPH_WIDTH;
    }
}

// What fits under a thumbnail: the name, cut in the middle when it is too long.
std::string fitted(const std::string& name) {
    // With glyphs 8 pixels wide, 20 fit: a longer name keeps its first 9 characters and its last
    // 10 around the tilde, so the extension stays readable.
    constexpr size_t most = THUMB_WIDTH / host::GLYPH_WIDTH;
    if (name.size() <= most) return name;
    const size_t head = (most - 1) / 2, tail = most - 1 - head;
    return name.substr(0, head) + "~" + name.substr(name.size() - tail);
}

}  // namespace

int make_sheet(const std::vector<std::string>& render_args, const std::string& dir,
               const std::string& output, int jobs) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A failed increment sets ec and ends the loop, and the test after it reports the failure. The
    // file check has an error code of its own, so one unreadable entry is passed over without
    // ending the listing.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code e2;
        if (it->is_regular_file(e2) && listed(it->path())) files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "virda-render: %s: cannot be read\n", dir.c_str());
        return 1;
    }
    // Directory order is unspecified; sorting fixes each file's place on the sheet.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "virda-render: %s: no drawings or slides\n", dir.c_str());
        return 1;
    }
    char work[] = "/tmp/virda-sheet-XXXXXX";
    if (!mkdtemp(work)) {
        std::fprintf(stderr, "virda-render: no temporary directory\n");
        return 1;
    }
    std::vector<ToolRun> runs;
    for (size_t i = 0; i < files.size(); ++i) {
        ToolRun r;
        r.input = files[i].string();
        r.args = render_args;
        r.args.push_back(r.input);
        r.args.push_back("-o");
        // Named by index, so that A.DWG and A.SLD do not write the same picture. The path must
        // stay the last argument: the loop that fills the sheet finds it again with args.back().
        r.args.push_back(std::string(work) + "/" + std::to_string(i) + ".png");
        r.out_dir = work;
        runs.push_back(std::move(r));
    }
    run_tools(runs, jobs, "drawing");

    const int n = static_cast<int>(runs.size());
    // The list is not empty here, so columns is at least 1 and the division holds. 14 files give 6
    // columns and 3 rows.
    const int columns = std::min(n, COLUMNS), rows = (n + columns - 1) / columns;
    constexpr int cell_w = THUMB_WIDTH + GAP, cell_h = THUMB_HEIGHT + NAME_ROWS + GAP;
    host::IndexedImage sheet;
    sheet.width = columns * cell_w + GAP;
    sheet.height = rows * cell_h + GAP;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, SHEET_BACKGROUND);
    int refused = 0;
    for (int i = 0; i < n; ++i) {
        // File 7 goes to column 1 of row 1: x0 is 8 + 168 = 176 and y0 is 8 + 146 = 154.
        const int x0 = GAP + (i % columns) * cell_w, y0 = GAP + (i / columns) * cell_h;
        host::IndexedImage picture;
        const std::string png = runs[i].args.back();
        const bool drawn = runs[i].ok && host::read_png(png, &picture);
        // Removed whether or not it was read, since rmdir below only takes away an empty
        // directory.
        std::remove(png.c_str());
        if (drawn && picture.width > 0) {
            // The larger of the two factors, each rounded up, makes both sides fit: 640 by 350
            // gives 4 and 3, so 4, and a picture of 160 by 88 centred 16 rows down. A picture
            // already small enough has factor 1 and is not enlarged.
            const int factor = std::max((picture.width + THUMB_WIDTH - 1) / THUMB_WIDTH,
                                        (picture.height + THUMB_HEIGHT - 1) / THUMB_HEIGHT);
            const host::IndexedImage small = shrink(picture, factor, most_common(picture));
            const int ox = x0 + (THUMB_WIDTH - small.width) / 2,
                      oy = y0 + (THUMB_HEIGHT - small.height) / 2;
            for (int y = 0; y < small.height; ++y)
                for (int x = 0; x < small.width; ++x)
                    put(sheet, ox + x, oy + y,
                        small.pixels[static_cast<size_t>(y) * small.width + x]);
        } else {
            ++refused;
            std::fprintf(stderr, "virda-render: %s: %s\n", runs[i].input.c_str(),
                         runs[i].reason.c_str());
            write_text(sheet, x0 + 8, y0 + THUMB_HEIGHT / 2 - 8, "not shown", REFUSED_COLOUR);
        }
        // The frame runs one pixel outside the thumbnail, in the gap and the name's rows, so it
        // covers none of the picture.
        for (int x = x0 - 1; x <= x0 + THUMB_WIDTH; ++x) {
            put(sheet, x, y0 - 1, FRAME_COLOUR);
            put(sheet, x, y0 + THUMB_HEIGHT, FRAME_COLOUR);
        }
        for (int y = y0 - 1; y <= y0 + THUMB_HEIGHT; ++y) {
            put(sheet, x0 - 1, y, FRAME_COLOUR);
            put(sheet, x0 + THUMB_WIDTH, y, FRAME_COLOUR);
        }
        const std::string name = fitted(fs::path(runs[i].input).filename().string());
        const int tx = x0 + (THUMB_WIDTH - static_cast<int>(name.size()) * host::GLYPH_WIDTH) / 2;
        write_text(sheet, tx, y0 + THUMB_HEIGHT + 2, name, NAME_COLOUR);
    }
    rmdir(work);
    // Only a sheet that cannot be written fails here; refused files are counted in the summary and
    // the result is still 0.
    if (!host::write_png(output, sheet)) return 1;
    std::printf("sheet of %d files (%d not shown): %s\n", n, refused, output.c_str());
    return 0;
}

}  // namespace virda::tool

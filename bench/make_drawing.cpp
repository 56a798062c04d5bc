// bench_make_drawing: writes large valid drawings for the whole-process benchmarks
// (bench/goals.sh) with the test drawing writer.
//
//   bench_make_drawing mixed SIZE_MB OUT.DWG   a grid of cells, each a line, a circle, an arc,
//                                              a text, a polyline and an insert of a block
//   bench_make_drawing lines COUNT OUT.DWG     COUNT lines across the whole drawing
//   bench_make_drawing arcs COUNT OUT.DWG      COUNT large circles and arcs (half each)
//
// The writer holds every entity in memory, so the entity section is written in chunks of a
// few thousand entities, each built by a writer of its own, and spliced between the header
// and the tables of a drawing that has none: the program writing a 100 MB drawing stays
// small. Entity records hold no file offsets (no jumps here), so a chunk's bytes are valid
// anywhere in the section.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/dwg_writer.h"

namespace {

using virda::test::DwgWriter;
using virda::test::Vec3;
namespace off = virda::test::header_offset;

constexpr double CELL = 10;  // drawing units per grid cell of the mixed drawing
constexpr double PI = 3.14159265358979323846;
constexpr int CHUNK = 4096;  // entities (or cells) per chunk writer

// The block every mixed cell inserts: a small cross in a circle.
constexpr uint16_t MARK_BLOCK = 0;

void add_cell(DwgWriter& w, long index, long columns) {
    const double x = double(index % columns) * CELL, y = double(index / columns) * CELL;
    const uint8_t colour = uint8_t(1 + index % 14);
    w.line({x + 0.5, y + 0.5, 0}, {x + 9.5, y + 9.5, 0}, {.colour = colour});
    w.circle({x + 3, y + 7, 0}, 2.5, {.colour = uint8_t(1 + (index + 3) % 14)});
    w.arc({x + 7, y + 3, 0}, 2.5, 0.3, 2.5, {.colour = uint8_t(1 + (index + 5) % 14)});
    w.text({x + 1, y + 1, 0}, 1.2, "V" + std::to_string(index % 1000), {},
           {.colour = uint8_t(1 + (index + 7) % 14)});
    w.polyline_with({{x + 1, y + 9}, {x + 4, y + 9, 0.4}, {x + 4, y + 6}, {x + 1, y + 6}},
                    {.flags = 1}, {.colour = uint8_t(1 + (index + 9) % 14)});
    w.insert(MARK_BLOCK, {x + 7, y + 7, 0},
             {.x_scale = 0.8, .y_scale = 0.8, .rotation = double(index % 8) * PI / 16},
             {.colour = uint8_t(1 + (index + 11) % 14)});
}

// Large entities on an extent of 1000 x 750: lines from edge to edge, circles and arcs of
// radius 100 to 370 around points near the centre.
constexpr double BIG_W = 1000, BIG_H = 750;

void add_big_line(DwgWriter& w, long i) {
    const uint32_t h = uint32_t(i) * 2654435761u;
    const double x = double(h % 1000);
    w.line({x, 0, 0}, {BIG_W - x, BIG_H, 0}, {.colour = uint8_t(1 + i % 14)});
}

void add_big_arc(DwgWriter& w, long i) {
    const uint32_t h = uint32_t(i) * 2654435761u;
    const double cx = 400 + double(h % 200), cy = 300 + double((h >> 8) % 150);
    const double r = 100 + double((h >> 16) % 270);
    if (i % 2 == 0)
        w.circle({cx, cy, 0}, r, {.colour = uint8_t(1 + i % 14)});
    else
        w.arc({cx, cy, 0}, r, double(h % 7), double(h % 7) + 4.0, {.colour = uint8_t(1 + i % 14)});
}

// The entity section's bytes of a writer's drawing.
std::vector<uint8_t> entity_bytes(DwgWriter& w) {
    std::vector<uint8_t> all = w.build();
    return {all.begin() + w.layout.entities_start, all.begin() + w.layout.entities_end};
}

void put_u32_at(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_make_drawing: %s\n", what.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: bench_make_drawing mixed SIZE_MB|lines COUNT|arcs COUNT OUT.DWG\n");
        return 2;
    }
    const std::string kind = argv[1];
    const double amount = std::atof(argv[2]);
    const char* out_path = argv[3];
    if (amount <= 0) fail("the size or count must be positive");

    // The frame: header, tables and the block section, without entities.
    DwgWriter frame("AC1009");
    long units = 0;  // cells or entities
    long columns = 1;
    void (*add_one)(DwgWriter&, long) = nullptr;
    if (kind == "mixed") {
        frame.begin_block("MARK", {0, 0, 0});
        frame.line({-2, 0, 0}, {2, 0, 0});
        frame.line({0, -2, 0}, {0, 2, 0});
        frame.circle({0, 0, 0}, 1.5);
        frame.end_block();
        DwgWriter probe("AC1009");
        add_cell(probe, 0, 1);
        const double cell_bytes = double(entity_bytes(probe).size());
        units = long(std::ceil(amount * 1024 * 1024 / cell_bytes));
        columns = long(std::ceil(std::sqrt(double(units) * 4 / 3)));
        const long rows = (units + columns - 1) / columns;
        frame.header.ext_min = {0, 0, 0};
        frame.header.ext_max = {double(columns) * CELL, double(rows) * CELL, 0};
    } else if (kind == "lines" || kind == "arcs") {
        units = long(amount);
        add_one = kind == "lines" ? add_big_line : add_big_arc;
        frame.header.ext_min = {0, 0, 0};
        frame.header.ext_max = {BIG_W, BIG_H, 0};
    } else {
        fail("unknown kind " + kind);
    }
    const Vec3 lo = frame.header.ext_min, hi = frame.header.ext_max;
    frame.header.view_centre_x = (lo.x + hi.x) / 2;
    frame.header.view_centre_y = (lo.y + hi.y) / 2;
    frame.header.view_height = hi.y - lo.y;
    std::vector<uint8_t> head = frame.build();
    const uint32_t split = frame.layout.entities_start;

    std::FILE* f = std::fopen(out_path, "wb");
    if (!f) fail(std::string("cannot write ") + out_path);
    std::fwrite(head.data(), 1, split, f);
    uint64_t written = 0;
    for (long first = 0; first < units; first += CHUNK) {
        DwgWriter chunk("AC1009");
        const long last = std::min(units, first + CHUNK);
        for (long i = first; i < last; ++i) {
            if (add_one)
                add_one(chunk, i);
            else
                add_cell(chunk, i, columns);
        }
        const std::vector<uint8_t> bytes = entity_bytes(chunk);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        written += bytes.size();
    }
    if (written + head.size() > 0xFFFFFFF0u) fail("the drawing would pass 4 GB");
    const uint32_t shift = uint32_t(written);
    std::fwrite(head.data() + split, 1, head.size() - split, f);

    // Everything after the entity section moved by its size.
    std::vector<uint8_t> fixed(head.begin(), head.begin() + split);
    put_u32_at(fixed, off::ENTITIES_END, frame.layout.entities_end + shift);
    put_u32_at(fixed, off::BLOCKS_START, frame.layout.blocks_start + shift);
    put_u32_at(fixed, off::EXTRAS_START, frame.layout.extras_start + shift);
    const uint32_t tables[] = {off::BLOCK_TABLE, off::LAYER_TABLE, off::STYLE_TABLE,
                               off::LINETYPE_TABLE, off::VIEW_TABLE};
    const uint32_t starts[] = {frame.layout.block_table, frame.layout.layer_table,
                               frame.layout.style_table, frame.layout.linetype_table,
                               frame.layout.view_table};
    for (int t = 0; t < 5; ++t) put_u32_at(fixed, tables[t] + 6, starts[t] + shift);
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(fixed.data(), 1, fixed.size(), f);
    if (std::fclose(f) != 0) fail(std::string("cannot write ") + out_path);
    std::printf("%s: %s, %ld %s, %.1f MB\n", out_path, kind.c_str(), units,
                add_one ? "entities" : "cells", double(written + head.size()) / (1024 * 1024));
    return 0;
}

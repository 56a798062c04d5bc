// The entity walk over generated drawings, drawn into the 640x480 framebuffer at one pixel
// per drawing unit. Each case walks the whole drawing per iteration; per_entity is the time
// per entity record the walk met (block contents counted at every insert).
//
// The second argument says what happens to the solid lines every drawer ends in:
//   0 drawn: into the framebuffer by the kit;
//   1 no output: a line output that does nothing, so reading, decoding, transforming,
//     dashing and clipping are timed without the pixels (fills end in lines too);
//   2 hidden (lines only): every layer hidden, so only the records are read and skipped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>

#include "bench_drawing.h"
#include "display/line.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "platform/kit.h"

namespace {

using namespace virda;
using test::DwgWriter;
using test::Vec3;

enum Output { DRAWN = 0, NO_OUTPUT = 1, HIDDEN = 2 };

void no_line(int16_t, int16_t, int16_t, int16_t, int16_t) {}

struct Settings {
    int linetypes = 0;
    int fills = 0;
};

void walk(benchmark::State& state, const std::function<void(DwgWriter&, int)>& make,
          Settings settings = {}) {
    const int count = static_cast<int>(state.range(0));
    const auto output = static_cast<Output>(state.range(1));
    DwgWriter w("AC1009");
    make(w, count);
    bench::write_drawing(w);
    bench::set_up_renderer(settings.linetypes, 0, settings.fills);
    if (!bench::open_in_plain_viewport()) {
        state.SkipWithError("drawing did not open");
        bench::remove_drawing();
        return;
    }
    if (output == NO_OUTPUT) set_line_output(no_line);
    if (output == HIDDEN)
        for (int i = 0; i < tables.layer_count; ++i) tables.layers[i].visible = 0;

    // One walk first: the records met and the pixels lit, outside the timing.
    const uint32_t before = entity_state.records_read;
    draw_viewport_drawing();
    const double records = double(entity_state.records_read - before);
    const double lit = bench::lit_pixels();
    if (entity_state.walk_end != WALK_SECTION_END) state.SkipWithError("walk stopped early");

    const uint32_t loads_before = section.loads;
    for (auto _ : state) {
        draw_viewport_drawing();
        benchmark::DoNotOptimize(kit::screen().pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * records));
    state.counters["entities"] = records;
    state.counters["per_entity"] = benchmark::Counter(
        records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lit_pixels"] = lit;
    state.counters["window_loads"] = benchmark::Counter(double(section.loads - loads_before),
                                                        benchmark::Counter::kAvgIterations);
    set_line_output(nullptr);
    close_drawing();
    bench::remove_drawing();
}

uint8_t colour_of(int i) {
    return uint8_t(1 + i % 14);
}

// A point for entity i, scattered over the screen less margin pixels on each side.
Vec3 spot(int i, int margin = 0) {
    const uint32_t h = uint32_t(i) * 2654435761u;
    return {double(margin + (h >> 8) % uint32_t(640 - 2 * margin)),
            double(margin + (h >> 20) % uint32_t(480 - 2 * margin)), 0};
}

void walk_lines(benchmark::State& state) {
    walk(state, bench::add_lines);
}
BENCHMARK(walk_lines)
    ->ArgNames({"entities", "output"})
    ->Args({1000, DRAWN})
    ->Args({100000, DRAWN})
    ->Args({100000, NO_OUTPUT})
    ->Args({100000, HIDDEN})
    ->Unit(benchmark::kMillisecond);

// Circles of radius 2 to 121 pixels, so every chord count of the arc thresholds comes up.
void walk_circles(benchmark::State& state) {
    walk(state, [](DwgWriter& w, int count) {
        for (int i = 0; i < count; ++i) w.circle(spot(i), 2 + i % 120, {.colour = colour_of(i)});
    });
}
BENCHMARK(walk_circles)
    ->ArgNames({"entities", "output"})
    ->Args({20000, DRAWN})
    ->Args({20000, NO_OUTPUT})
    ->Unit(benchmark::kMillisecond);

// Arcs of the same radii, sweeps from a few degrees to nearly a full turn.
void walk_arcs(benchmark::State& state) {
    walk(state, [](DwgWriter& w, int count) {
        for (int i = 0; i < count; ++i) {
            const double start = (i % 36) * 0.1745, sweep = 0.1 + (i % 60) * 0.1;
            w.arc(spot(i), 2 + i % 120, start, start + sweep, {.colour = colour_of(i)});
        }
    });
}
BENCHMARK(walk_arcs)
    ->ArgNames({"entities", "output"})
    ->Args({20000, DRAWN})
    ->Args({20000, NO_OUTPUT})
    ->Unit(benchmark::kMillisecond);

// The lines of walk_lines in a dashed linetype (a 9-pixel pattern: 6 drawn, 3 gap), with
// linetypes switched on: about 67 patterns a line.
void walk_dashed_lines(benchmark::State& state) {
    walk(state,
         [](DwgWriter& w, int count) {
             const uint16_t dashed = w.add_linetype("DASHED", {6, -3});
             for (int i = 0; i < count; ++i) {
                 const double x = i % 640, y = (i / 640) % 480;
                 w.line({x, y, 0}, {639 - x, 479 - y, 0},
                        {.colour = colour_of(i), .linetype = uint8_t(dashed)});
             }
         },
         {.linetypes = 1});
}
BENCHMARK(walk_dashed_lines)
    ->ArgNames({"entities", "output"})
    ->Args({20000, DRAWN})
    ->Args({20000, NO_OUTPUT})
    ->Unit(benchmark::kMillisecond);

// Wide polylines of five vertices (a zigzag about 200 pixels long, 4 pixels wide, tapering
// on the last segment, one bulge), filled with area fills on; each is seven records.
void walk_wide_polylines(benchmark::State& state) {
    walk(state,
         [](DwgWriter& w, int count) {
             for (int i = 0; i < count / 7; ++i) {
                 const Vec3 p = spot(i);
                 const double x = p.x * 440 / 640, y = 20 + p.y * 420 / 480;
                 w.polyline_with({{x, y},
                                  {x + 50, y + 30},
                                  {x + 100, y, 0.4},
                                  {x + 150, y + 30, 0, 4, 0},
                                  {x + 200, y}},
                                 {.start_width = 4, .end_width = 4}, {.colour = colour_of(i)});
             }
         },
         {.fills = 1});
}
BENCHMARK(walk_wide_polylines)
    ->ArgNames({"entities", "output"})
    ->Args({21000, DRAWN})
    ->Args({21000, NO_OUTPUT})
    ->Unit(benchmark::kMillisecond);

// Texts of ten characters, 8 pixels high, at eight rotations, in the built-in stroke font
// (shape texts off).
void walk_texts(benchmark::State& state) {
    walk(state, [](DwgWriter& w, int count) {
        for (int i = 0; i < count; ++i)
            w.text(spot(i, 40), 8, "Virda 1234", {.rotation = (i % 8) * 0.785398},
                   {.colour = colour_of(i)});
    });
}
BENCHMARK(walk_texts)
    ->ArgNames({"entities", "output"})
    ->Args({20000, DRAWN})
    ->Args({20000, NO_OUTPUT})
    ->Unit(benchmark::kMillisecond);

// Inserts of a door block (four lines and a quarter arc, 30 units wide), rotated and scaled;
// each insert walks the block's header, five entities and its end.
void walk_inserts(benchmark::State& state) {
    walk(state, [](DwgWriter& w, int count) {
        const uint16_t door = w.begin_block("DOOR", {0, 0, 0});
        w.line({0, 0, 0}, {30, 0, 0});
        w.line({30, 0, 0}, {30, 2, 0});
        w.line({30, 2, 0}, {0, 2, 0});
        w.line({0, 2, 0}, {0, 0, 0});
        w.arc({0, 0, 0}, 30, 0, 1.5707963);
        w.end_block();
        for (int i = 0; i < count; ++i)
            w.insert(door, spot(i, 20),
                     {.x_scale = 0.5 + (i % 4) * 0.25,
                      .y_scale = 0.5 + (i % 4) * 0.25,
                      .rotation = (i % 12) * 0.5235988},
                     {.colour = colour_of(i)});
    });
}
BENCHMARK(walk_inserts)
    ->ArgNames({"inserts", "output"})
    ->Args({10000, DRAWN})
    ->Args({10000, NO_OUTPUT})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

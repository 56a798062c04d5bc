// A full redraw in the viewer: the viewer's screen (menu bar, framed drawing area, one
// viewport over it) in a 640x480, 1024x768 or 1920x1080 mode, the drawing loaded into the
// viewport as the viewer loads it (fitted to its extents), then redraw_current_viewport
// timed: the frame time of a redraw after a zoom, pan or camera change.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_drawing.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "geometry/viewport.h"
#include "platform/kit.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewing_loop.h"

namespace {

using namespace virda;
using test::DwgWriter;

// Display ids of the kit's modes.
constexpr int DISPLAY_640X480 = 4, DISPLAY_1024X768 = 6, DISPLAY_1920X1080 = 8;

// A mixed drawing: a quarter of the entities circles and arcs, a tenth texts, the rest lines,
// about one in four of them dashed.
void add_mixed(DwgWriter& w, int count) {
    const uint16_t dashed = w.add_linetype("DASHED", {6, -3});
    for (int i = 0; i < count; ++i) {
        const uint32_t h = uint32_t(i) * 2654435761u;
        const double x = (h >> 8) % 640, y = (h >> 20) % 480;
        const uint8_t colour = uint8_t(1 + i % 14);
        switch (i % 20) {
            case 0:
            case 1:
            case 2:
                w.circle({x, y, 0}, 2 + i % 80, {.colour = colour});
                break;
            case 3:
            case 4:
                w.arc({x, y, 0}, 2 + i % 80, 0.3, 2.5, {.colour = colour});
                break;
            case 5:
            case 6:
                w.text({x, y, 0}, 8, "Virda 1234", {}, {.colour = colour});
                break;
            case 7:
            case 8:
            case 9:
            case 10:
                w.line({x, y, 0}, {639 - x, 479 - y, 0},
                       {.colour = colour, .linetype = uint8_t(dashed)});
                break;
            default:
                w.line({x, y, 0}, {639 - x, 479 - y, 0}, {.colour = colour});
                break;
        }
    }
}

void redraw(benchmark::State& state, void (*make)(DwgWriter&, int)) {
    const int display_id = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    DwgWriter w("AC1009");
    make(w, count);
    bench::write_drawing(w, display_id);
    // The program's start-up settings with linetypes on, shape texts off (built-in font).
    bench::set_up_renderer(1, 0, 1);
    bench::load_into_whole_viewport("B.DWG");
    if (!drawing.drawing_file || viewport_now().content != CONTENT_DRAWING) {
        state.SkipWithError("the viewport did not load the drawing");
    } else {
        const uint32_t before = entity_state.records_read;
        for (auto _ : state) {
            redraw_current_viewport();
            benchmark::DoNotOptimize(kit::screen().pixels.data());
        }
        if (entity_state.walk_end != WALK_SECTION_END) state.SkipWithError("redraw stopped early");
        state.counters["entities"] = benchmark::Counter(double(entity_state.records_read - before),
                                                        benchmark::Counter::kAvgIterations);
        const Viewport& vp = viewport_now();
        state.counters["viewport_w"] = vp.clip_right - vp.clip_left + 1;
        state.counters["viewport_h"] = vp.clip_bottom - vp.clip_top + 1;
        state.counters["fps"] =
            benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
        state.counters["lit_pixels"] = bench::lit_pixels();
    }
    close_drawing();
    leave_viewer_screen();
    reset_viewer_screen();
    bench::remove_drawing();
}

void viewer_redraw_lines(benchmark::State& state) {
    redraw(state, bench::add_lines);
}
BENCHMARK(viewer_redraw_lines)
    ->ArgNames({"display", "entities"})
    ->Args({DISPLAY_640X480, 100000})
    ->Args({DISPLAY_1024X768, 100000})
    ->Args({DISPLAY_1920X1080, 100000})
    ->Unit(benchmark::kMillisecond);

void viewer_redraw_mixed(benchmark::State& state) {
    redraw(state, add_mixed);
}
BENCHMARK(viewer_redraw_mixed)
    ->ArgNames({"display", "entities"})
    ->Args({DISPLAY_640X480, 50000})
    ->Args({DISPLAY_1024X768, 50000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

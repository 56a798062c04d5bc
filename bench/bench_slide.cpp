// A slide of 500,000 records drawn in the viewer: the viewer's screen in the 640x480 mode,
// the slide loaded into the one viewport as the viewer loads it (fitted, keeping its
// proportions), then redraw_current_viewport timed.
//   bench_slide --write-slide=PATH   writes the same slide to PATH and ends (for comparing
//                                    with other slide renderers on the very same file)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_drawing.h"
#include "geometry/viewport.h"
#include "platform/kit.h"
#include "support/dwg_writer.h"
#include "support/slide_writer.h"
#include "viewer/slide.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewing_loop.h"

namespace {

using namespace virda;

constexpr int DISPLAY_640X480 = 4;

// Vectors across a 1024x768 screen for the most part, then offset and common-endpoint
// vectors around them, a colour change every 50 records and a small polygon every 1,000.
std::vector<uint8_t> big_slide(int records) {
    test::SlideWriter w;
    w.high_x = 1023, w.high_y = 767, w.aspect = 4.0 / 3.0;
    int written = 0;
    for (int i = 0; written < records - 1; ++i) {
        const uint32_t h = uint32_t(i) * 2654435761u;
        const int x = int((h >> 8) % 1024), y = int((h >> 20) % 768);
        if (i % 50 == 0) {
            w.colour(uint8_t(1 + (i / 50) % 14));
        } else if (i % 1000 == 1 && written + 6 < records) {
            w.polygon({{x % 900, y % 700}, {x % 900 + 40, y % 700}, {x % 900 + 20, y % 700 + 30}});
            written += 4;
        } else if (i % 10 < 6) {
            w.vector(x, y, 1023 - x, 767 - y);
        } else if (i % 10 < 9) {
            w.offset_vector(int(h % 60) - 30, int(h % 40) - 20, int(h % 100) - 50,
                            int(h % 80) - 40);
        } else {
            w.common_endpoint(int(h % 50) - 25, int(h % 30) - 15);
        }
        ++written;
    }
    w.end();
    return w.build();
}

constexpr int RECORDS = 500000;

void slide_redraw(benchmark::State& state) {
    const int fills = static_cast<int>(state.range(0));
    bench::write_file("B.SLD", big_slide(RECORDS), DISPLAY_640X480);
    bench::set_up_renderer(0, 0, fills);
    bench::load_into_whole_viewport("B.SLD");
    if (!slide.stream || viewport_now().content != CONTENT_SLIDE) {
        state.SkipWithError("the viewport did not load the slide");
    } else {
        for (auto _ : state) {
            redraw_current_viewport();
            benchmark::DoNotOptimize(kit::screen().pixels.data());
        }
        if (slide.ended != SlideEnd::end_record) state.SkipWithError("the slide stopped early");
        const SlideCounts& c = slide.counts;
        state.counters["records"] =
            double(c.vectors + c.offset_vectors + c.common_endpoints + c.colours + c.fill_starts +
                   c.fill_vertices + c.polygons + c.ends);
        state.counters["lit_pixels"] = bench::lit_pixels();
    }
    close_slide();
    leave_viewer_screen();
    reset_viewer_screen();
    bench::remove_drawing();
}
BENCHMARK(slide_redraw)->ArgNames({"fills"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const char* flag = "--write-slide=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            const std::vector<uint8_t> bytes = big_slide(RECORDS);
            return virda::test::write_host_file(argv[i] + std::strlen(flag), bytes) ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

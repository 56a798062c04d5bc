// The entity walk over a generated drawing of many lines, drawn into the 640x480 framebuffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/section_windows.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "platform/program.h"
#include "support/dwg_writer.h"

namespace {

using namespace virda;

void walk_lines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "virda-bench-walk";
    fs::create_directories(dir);
    test::DwgWriter w("AC1006");
    w.header.ext_max = {640, 480, 0};
    for (int i = 0; i < count; ++i) {
        const double x = i % 640, y = (i / 640) % 480;
        w.line({x, y, 0}, {639 - x, 479 - y, 0}, {.colour = uint8_t(1 + i % 14)});
    }
    test::write_host_file((dir / "B.DWG").string(), w.build());

    platform::set_variant(platform::Variant::virda);
    dos::DriveSetup setup;
    setup.drives = {{'C', dir.string()}};
    setup.home = (dir / "home").string();
    fs::create_directories(setup.home);
    dos::init(setup);
    bios::reset();
    kit::reset();
    kit::set_display(256);
    reset_viewports();
    Viewport& vp = viewport_now();
    vp.clip_left = 0, vp.clip_top = 0, vp.clip_right = 639, vp.clip_bottom = 479;
    vp.scale_x = vp.scale_y = 1;
    vp.offset_x = 0, vp.offset_y = 479;
    if (open_drawing("C:\\B.DWG", 0) != 1) {
        state.SkipWithError("drawing did not open");
        return;
    }
    for (auto _ : state) {
        draw_viewport_drawing();
        benchmark::DoNotOptimize(kit::screen().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["window_loads"] = double(section.loads);
    close_drawing();
    fs::remove_all(dir);
}
BENCHMARK(walk_lines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The renderer's drawers into the 640x480 framebuffer: the quadrilateral fill, dashed lines
// (one across the screen, one far longer than it at deep zoom) and dashed circles.
#include <benchmark/benchmark.h>

#include "dwg/entity_walk.h"
#include "dwg/tables.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/kit.h"
#include "render/arcs.h"
#include "render/draw_ops.h"
#include "render/fill.h"
#include "render/lines.h"
#include "render/render_state.h"
#include "services/shell_state.h"

namespace {

using namespace virda;

LinetypeRecord bench_linetypes[2];

void set_up() {
    kit::reset();
    kit::set_display(256);
    kit::pen_color(15);
    reset_viewports();
    Viewport& vp = viewport_now();
    vp.clip_left = 0, vp.clip_top = 0, vp.clip_right = 639, vp.clip_bottom = 479;
    vp.scale_x = vp.scale_y = 1;
    vp.offset_x = -320, vp.offset_y = 240;
    reset_viewing();
    set_up_view();
    shell.graphics_active = 1;
    render.reset();
    set_render_settings(1, 0, 1, 0);
    init_draw_ops();
    LinetypeRecord& lt = bench_linetypes[1];
    lt = LinetypeRecord{};
    lt.dash_count = 4;
    lt.dashes[0] = 0.5, lt.dashes[1] = -0.25, lt.dashes[2] = 0, lt.dashes[3] = -0.25;
    lt.pattern_length = 12;
    render_tables.linetypes = bench_linetypes;
    render_tables.linetype_count = 2;
    prepare_linetypes();
    entity_state.reset();
    current_entity.entity_linetype = 1;
}

void tear_down() {
    render_tables.linetypes = nullptr;
    render_tables.linetype_count = 0;
    kit::reset();
}

void fill_large_quad(benchmark::State& state) {
    set_up();
    for (auto _ : state) fill_quad(20, 10, 600, 40, 630, 470, 5, 400, 3);
    tear_down();
}
BENCHMARK(fill_large_quad);

void dashed_line_across_screen(benchmark::State& state) {
    set_up();
    for (auto _ : state) draw_line_dashed(0, 0, 639, 479, 3, 800.0 / 12);
    tear_down();
}
BENCHMARK(dashed_line_across_screen);

void dashed_line_deep_zoom(benchmark::State& state) {
    set_up();
    // A hundred million patterns, of which the screen shows about fifty.
    for (auto _ : state) draw_line_dashed(-600000000, 240, 600000000, 240, 3, 1e8);
    tear_down();
}
BENCHMARK(dashed_line_deep_zoom);

void dashed_circle(benchmark::State& state) {
    set_up();
    for (auto _ : state) {
        ArcGeometry circle{.radius = 200, .sweep = FULL_CIRCLE, .full_circle = true};
        draw_ops.draw_arc(3, circle, false, ArcReturn::none);
    }
    tear_down();
}
BENCHMARK(dashed_circle);

// The drawings of the goal that sets circles and arcs beside lines, in one process: the
// 1920x1080 screen, one pixel a drawing unit, plain lines and arcs. Circles and arcs (half
// each) of radius 140 to 518 pixels about the centre; lines from the top edge to the bottom
// one. The counter: entities drawn a second.
void set_up_large() {
    set_up();
    kit::init_graphics(-8);
    kit::set_display(256);
    kit::pen_color(15);
    Viewport& vp = viewport_now();
    vp.clip_left = 0, vp.clip_top = 0, vp.clip_right = 1919, vp.clip_bottom = 1079;
    vp.offset_x = 0, vp.offset_y = 1079;
    set_up_view();
    set_render_settings(0, 0, 0, 0);
    init_draw_ops();
    current_entity.entity_linetype = 0;
}

void large_circles_and_arcs(benchmark::State& state) {
    set_up_large();
    int64_t drawn = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 1000; ++i) {
            const uint32_t h = i * 2654435761u;
            ArcGeometry arc{.cx = 860 + double(h % 200),
                            .cy = 470 + double((h >> 8) % 150),
                            .radius = 140 + double((h >> 16) % 378)};
            if (i % 2 == 0) {
                arc.sweep = FULL_CIRCLE;
                arc.full_circle = true;
            } else {
                arc.start = double(h % 7);
                arc.sweep = 4.0;
            }
            draw_ops.draw_arc(int16_t(1 + i % 14), arc, false, ArcReturn::none);
        }
        drawn += 1000;
    }
    state.counters["entities"] = benchmark::Counter(double(drawn), benchmark::Counter::kIsRate);
    tear_down();
}
BENCHMARK(large_circles_and_arcs);

void large_lines(benchmark::State& state) {
    set_up_large();
    int64_t drawn = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 1000; ++i) {
            const int32_t x = int32_t((i * 2654435761u) % 1920);
            draw_ops.draw_line_solid(x, 0, 1919 - x, 1079, int16_t(1 + i % 14));
        }
        drawn += 1000;
    }
    state.counters["entities"] = benchmark::Counter(double(drawn), benchmark::Counter::kIsRate);
    tear_down();
}
BENCHMARK(large_lines);

}  // namespace

BENCHMARK_MAIN();

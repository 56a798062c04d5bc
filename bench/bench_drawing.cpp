/*
 * Puts generated bytes on a temporary drive C: and resets the global state that the drawing code
 * shares. The calls build on one another: write_file makes the directory and brings up the
 * machine, set_up_renderer then resets the renderer, and one of the two openers reads the file
 * back through its DOS path. remove_drawing ends the sequence by deleting the directory and
 * resetting the kit.
 */
#include "bench_drawing.h"

#include <cstdio>
#include <filesystem>

#include "display/display_state.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "platform/program.h"
#include "render/draw_ops.h"
#include "render/render_state.h"
#include "services/shell_state.h"
#include "shell/program_state.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewing_loop.h"

namespace virda::bench {

namespace fs = std::filesystem;

namespace {
fs::path bench_dir() {
    return fs::temp_directory_path() / "virda-bench-drawing";
}
}  // namespace

void add_lines(test::DwgWriter& w, int count) {
    for (int i = 0; i < count; ++i) {
        // x runs along a row of 640 and y steps once per row: i = 700 gives (60, 1), joined to
        // (579, 478). Start points repeat after 307,200 lines.
        const double x = i % 640, y = (i / 640) % 480;
        w.line({x, y, 0}, {639 - x, 479 - y, 0}, {.colour = uint8_t(1 + i % 14)});
    }
}

void write_drawing(test::DwgWriter& w, int display_id) {
    w.header.ext_min = {0, 0, 0};
    w.header.ext_max = {WIDTH, HEIGHT, 0};
    w.header.view_centre_x = WIDTH / 2;
    w.header.view_centre_y = HEIGHT / 2;
    w.header.view_height = HEIGHT;
    write_file("B.DWG", w.build(), display_id);
}

void write_file(const std::string& name, const std::vector<uint8_t>& bytes, int display_id) {
    const fs::path dir = bench_dir();
    // The directory name is fixed, so whatever an earlier run left there goes first.
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    test::write_host_file((dir / name).string(), bytes);

    platform::set_variant(platform::Variant::virda);
    dos::DriveSetup setup;
    setup.drives = {{'C', dir.string()}};
    setup.home = (dir / "home").string();
    setup.data_dir = std::string(VIRDA_SOURCE_DIR) + "/data";  // the menu fonts for the viewer
    dos::init(setup);
    bios::reset();
    kit::reset();
    reset_program_state();
    compute_program_dir("Z:\\VIRDA.EXE", shell.program_dir, sizeof shell.program_dir);
    // The id is passed negated, 4 as -4; 0 takes the other branch.
    if (display_id != 0)
        kit::init_graphics(-display_id);
    else
        kit::set_display(256);
}

void remove_drawing() {
    std::error_code ec;
    // With an error_code the removal reports failure there instead of throwing, and the result is
    // ignored.
    fs::remove_all(bench_dir(), ec);
    kit::reset();
}

void set_up_renderer(int linetypes, int shape_text, int fills) {
    render.reset();
    set_render_settings(uint8_t(linetypes), uint8_t(shape_text), uint8_t(fills), 0);
    init_draw_ops();
    entity_state.reset();
}

int open_in_plain_viewport() {
    reset_viewports();
    Viewport& vp = viewport_now();
    // The clip bounds are inclusive: 0 to 639 is 640 pixels.
    vp.clip_left = 0, vp.clip_top = 0, vp.clip_right = 639, vp.clip_bottom = 479;
    vp.scale_x = vp.scale_y = 1;
    vp.offset_x = 0, vp.offset_y = 479;
    reset_viewing();
    set_up_view();
    return open_drawing("C:\\B.DWG", 0);
}

void load_into_whole_viewport(const char* name) {
    reset_viewer();
    reset_viewports();
    enter_viewer_screen();
    apply_layout(LAYOUT_WHOLE_AREA);
    // load_viewport is given only the file name, so the directory is stored in the viewport
    // beforehand.
    std::snprintf(viewports[0].directory, sizeof viewports[0].directory, "C:\\");
    load_viewport(0, name);
}

double lit_pixels() {
    double n = 0;
    // The comparison adds 0 or 1, so a pixel of colour 14 still counts once.
    for (uint8_t p : kit::screen().pixels) n += p != 0;
    return n;
}

}  // namespace virda::bench

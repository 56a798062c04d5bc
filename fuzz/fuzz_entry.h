#pragma once
// What the fuzz targets and the seed test share: a machine brought up once (drives C: and
// Z: in a scratch directory, a host that answers every wait with Esc, program ends turned
// into an exception) and one entry per reader of outside files. Each entry writes the bytes
// as a file on the scratch drives and runs the program's own code on it, in-process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/device_catalogue.h"
#include "config/device_config.h"
#include "config/device_list.h"
#include "display/adi/adi_display.h"
#include "display/display_ops.h"
#include "display/display_state.h"
#include "display/drawing_screen.h"
#include "display/line.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "geometry/fit.h"
#include "geometry/inserts.h"
#include "geometry/view.h"
#include "geometry/viewport.h"
#include "platform/adi_display.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/program.h"
#include "render/draw_ops.h"
#include "render/render_state.h"
#include "render/shx_font.h"
#include "render/text_draw.h"
#include "services/messages.h"
#include "services/shell_state.h"
#include "shell/program_entry.h"
#include "shell/program_state.h"
#include "viewer/slide.h"

// The data folder of the source tree (VIRDA.DEV and the fonts).
#ifndef VIRDA_FUZZ_DATA_DIR
#define VIRDA_FUZZ_DATA_DIR VIRDA_SOURCE_DIR "/data"
#endif

namespace virda::fuzz {

// A run that ended the program (a fatal message): caught by the entry, not a finding.
struct ProgramEnded {
    int status;
};

// More waits than any one input can need: the program is looping on a prompt.
inline constexpr long WAIT_LIMIT = 10000;

[[noreturn]] inline void throw_on_exit(int status) {
    throw ProgramEnded{status};
}

struct EscHost : platform::Host {
    long waits = 0;
    void idle() override {
        if (++waits > WAIT_LIMIT) {
            std::fprintf(stderr, "fuzz: the program waited %ld times for one input\n", waits);
            std::abort();
        }
        // Esc answers every message and list. The file manager's directory level answers
        // Esc with a message, so after a while every third answer is its eXit (a period the
        // two waits of command and message cannot keep out of step with).
        bios::push_key(waits > 50 && waits % 3 == 0 ? 0x2D58 : 0x011B);
    }
    void pump() override {}
    void screen_changed() override {}
    void sound(int, int) override {}
    void shutdown(int) override {}
};

// A small text font for the drawings' styles (C:\TXT.SHX): a header shape and one short
// figure of strokes, pen moves and an arc for every printable code.
inline std::vector<uint8_t> txt_font_bytes() {
    static const char ident[] = "AutoCAD-86 shapes 1.0\r\n\x1a";
    std::vector<uint8_t> out(ident, ident + 24);
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const std::vector<uint8_t> header = {'T', 0, 6, 2, 0, 0};
    const std::vector<uint8_t> figure = {'G', 0,    0x14, 0x10, 0x02, 0x0A,
                                         2,   0x12, 0x01, 0x1C, 0x28, 0};
    const uint16_t first = 33, last = 126;
    put16(0);
    put16(last);
    put16(static_cast<uint16_t>(1 + last - first + 1));
    put16(0);
    put16(static_cast<uint16_t>(header.size()));
    for (uint16_t code = first; code <= last; ++code) {
        put16(code);
        put16(static_cast<uint16_t>(figure.size()));
    }
    out.insert(out.end(), header.begin(), header.end());
    for (uint16_t code = first; code <= last; ++code)
        out.insert(out.end(), figure.begin(), figure.end());
    return out;
}

struct FuzzMachine {
    std::filesystem::path top, c, home;
    EscHost host;

    FuzzMachine() {
        std::random_device rd;
        top = std::filesystem::temp_directory_path() /
              ("virda-fuzz-" + std::to_string(rd()) + std::to_string(rd()));
        c = top / "c";
        home = top / "home";
        std::filesystem::create_directories(c);
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(top / "data");
        const std::vector<uint8_t> font = txt_font_bytes();
        put_file(c / "TXT.SHX", font.data(), font.size());
    }
    ~FuzzMachine() {
        std::error_code ec;
        std::filesystem::remove_all(top, ec);
    }
    FuzzMachine(const FuzzMachine&) = delete;
    FuzzMachine& operator=(const FuzzMachine&) = delete;

    // Every piece of program state back to its start, the drives re-installed (closing any
    // file a previous run left open when the program ended under it).
    void start_run() {
        host.waits = 0;
        platform::set_host(&host);
        platform::set_exit_hook(throw_on_exit);
        platform::set_variant(platform::Variant::virda);
        close_drawing();
        reset_drawing();
        dos::DriveSetup setup;
        setup.drives = {{'C', c.string()}};
        setup.home = home.string();
        setup.data_dir = (top / "data").string();
        if (!dos::init(setup)) {
            std::fprintf(stderr, "fuzz: the scratch drives cannot be installed\n");
            std::abort();
        }
        bios::reset();
        con::reset();
        kit::reset();
        irq::reset();
        reset_program_state();
        compute_program_dir("Z:\\VIRDA.EXE", shell.program_dir, sizeof shell.program_dir);
        shell.program_path = "Z:\\VIRDA.EXE";
    }
    // A file of the data folder copied into the program's directory.
    void copy_data_file(const char* name) {
        std::error_code ec;
        // libFuzzer's timer signal can interrupt the copy: that is no fault of the program.
        for (int attempt = 0; attempt < 100; ++attempt) {
            ec.clear();
            std::filesystem::copy_file(std::filesystem::path(VIRDA_FUZZ_DATA_DIR) / name,
                                       home / name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec != std::errc::interrupted) break;
        }
        if (ec) {
            std::fprintf(stderr, "fuzz: cannot copy %s from %s\n", name, VIRDA_FUZZ_DATA_DIR);
            std::abort();
        }
    }
    void put_file(const std::filesystem::path& path, const uint8_t* data, size_t size) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
            std::abort();
        }
    }
};

inline FuzzMachine& machine() {
    static FuzzMachine m;
    return m;
}

// The graphics screen and its one viewport as the viewer has them for its first picture, in
// the kit's display mode display_id.
inline void open_screen(int display_id) {
    kit::init_graphics(-display_id);
    reset_viewports();
    viewport_count = 1;
    Viewport& vp = viewports[0];
    Rect area;
    int16_t menu_bar_height = 0;
    open_drawing_screen(Port{}, &area, &menu_bar_height);
    vp.clip_left = area.left;
    vp.clip_top = area.top;
    vp.clip_right = area.right;
    vp.clip_bottom = area.bottom;
    shell.graphics_active = 1;
}

// A drawing: opened with its saved view, fitted to its extents from its own view direction
// and walked whole with every display setting on. The input's length picks the screen (16
// colours with square pixels, 16 colours with tall ones, or monochrome) and whether the
// saved view is used. 1 when it opened.
inline int run_drawing(const uint8_t* data, size_t size) {
    static const int DISPLAYS[3] = {4, 3, 1};
    FuzzMachine& m = machine();
    m.start_run();
    m.put_file(m.c / "F.DWG", data, size);
    int opened = 0;
    try {
        open_screen(DISPLAYS[size % 3]);
        set_render_settings(1, 1, 1, 0);
        init_draw_ops();
        Viewport& vp = viewport_now();
        set_viewport_file(vp, "F.DWG");
        std::snprintf(vp.directory, sizeof vp.directory, "C:\\");
        set_view_direction(0, 0, 1, drawing.ext_min, drawing.ext_max, display_state.pixel_aspect);
        if (open_drawing("C:\\F.DWG", (size / 3) % 2 == 0)) {
            opened = 1;
            vp.content = CONTENT_DRAWING;
            const Vector3 d = drawing.view_direction;
            set_view_direction(d.x, d.y, d.z, drawing.ext_min, drawing.ext_max,
                               display_state.pixel_aspect);
            draw_viewport_drawing();
        }
    } catch (const ProgramEnded&) {
    }
    close_drawing();
    return opened;
}

// An SHX file as the font of a text style: opened, then every character code drawn as a
// text of one character, and a text of all codes with escapes. 1 when it opened.
inline int run_shx(const uint8_t* data, size_t size) {
    FuzzMachine& m = machine();
    m.start_run();
    m.put_file(m.c / "F.SHX", data, size);
    static StyleRecord styles[1];
    int opened = 0;
    try {
        open_screen(4);
        set_render_settings(0, 1, 0, 0);
        init_draw_ops();
        Viewport& vp = viewport_now();
        std::snprintf(vp.directory, sizeof vp.directory, "C:\\");
        vp.scale_x = vp.scale_y = 1;
        vp.offset_x = 0;
        vp.offset_y = 0;
        vp.content = CONTENT_DRAWING;
        set_up_view();
        styles[0] = StyleRecord{};
        std::snprintf(styles[0].font_name, sizeof styles[0].font_name, "F");
        styles[0].values[0] = 0;  // height: the text's own
        styles[0].values[1] = 1;  // width factor
        render_tables.styles = styles;
        render_tables.style_count = 1;
        if (open_font(0)) {
            opened = 1;
            char one[2] = {0, 0};
            for (int code = 1; code < SHAPE_COUNT; ++code) {
                one[0] = static_cast<char>(code);
                draw_text_shapes(15, 10, 100, 0, 40, one, 0, 1, 0, 0);
            }
            draw_text_shapes(15, 10, 200, 0, 20, "%%d%%p%%c%%%%u%%o%%123AbZ", 0.3, 0.8,
                             GENERATION_BACKWARDS | GENERATION_UPSIDE_DOWN, 0);
        }
    } catch (const ProgramEnded&) {
    }
    close_font_files();
    render_tables.styles = nullptr;
    render_tables.style_count = 0;
    return opened;
}

// A slide: opened and fitted into the viewport, its records counted, then drawn with area
// fills on; the input's length picks the screen and whether the Camera's turned view is
// used as well. 1 when it opened as a slide.
inline int run_slide(const uint8_t* data, size_t size) {
    static const int DISPLAYS[3] = {4, 3, 1};
    FuzzMachine& m = machine();
    m.start_run();
    m.put_file(m.c / "F.SLD", data, size);
    int opened = 0;
    try {
        open_screen(DISPLAYS[size % 3]);
        set_render_settings(0, 0, 1, 0);
        init_draw_ops();
        Viewport& vp = viewport_now();
        set_viewport_file(vp, "F.SLD");
        std::snprintf(vp.directory, sizeof vp.directory, "C:\\");
        if (open_slide("C:\\F.SLD", true)) {
            opened = 1;
            count_slide_records();
            draw_slide();
            if ((size / 3) % 2 == 1) {
                set_view_direction(1, -1, 1, drawing.ext_min, drawing.ext_max,
                                   display_state.pixel_aspect);
                draw_slide();
            }
        }
    } catch (const ProgramEnded&) {
    }
    close_slide();
    return opened;
}

// The program started with these bytes as VIRDADEV.CFG beside the real VIRDA.DEV: the
// settings read, the screen mode and pointer device they name brought up, then the banner.
inline int run_config(const uint8_t* data, size_t size) {
    FuzzMachine& m = machine();
    m.start_run();
    m.copy_data_file("VIRDA.DEV");
    m.put_file(m.home / "VIRDADEV.CFG", data, size);
    try {
        char arg0[] = "Z:\\VIRDA.EXE";
        char* argv[] = {arg0, nullptr};
        program_main(1, argv);
    } catch (const ProgramEnded&) {
    }
    return 0;
}

// These bytes as VIRDA.DEV: read, both device lists shown (Esc leaves them), then the
// program started with "/RECONFIG", whose configuration menu works from the catalogue.
inline int run_catalogue(const uint8_t* data, size_t size) {
    FuzzMachine& m = machine();
    m.start_run();
    m.put_file(m.home / "VIRDA.DEV", data, size);
    try {
        read_device_catalogue("Z:\\VIRDA.EXE");
        const int displays = device_record_count(device_catalogue.displays, DISPLAY_TABLE_SIZE);
        const int inputs = device_record_count(device_catalogue.inputs, INPUT_TABLE_SIZE);
        select_device(device_catalogue.displays, displays > 0 ? displays - 1 : 0, false);
        select_device(device_catalogue.inputs, inputs > 0 ? inputs - 1 : 0, true);
    } catch (const ProgramEnded&) {
    }
    m.start_run();
    m.put_file(m.home / "VIRDA.DEV", data, size);
    try {
        char arg0[] = "Z:\\VIRDA.EXE";
        char arg1[] = "/RECONFIG";
        char* argv[] = {arg0, arg1, nullptr};
        program_main(2, argv);
    } catch (const ProgramEnded&) {
    }
    return 0;
}

// These bytes as VIRDAADI.PRM: virdaadi started from inside the CAD program opens the
// emulated ADI driver with them and lays out and clears its drawing screen. 1 when read.
inline int run_adi_parameters(const uint8_t* data, size_t size) {
    FuzzMachine& m = machine();
    m.start_run();
    platform::set_variant(platform::Variant::virdaadi);
    select_display_ops(platform::Variant::virdaadi);
    adi_driver::reset();
    irq::install_residents("adi-display@7A");
    m.put_file(m.home / "VIRDAADI.PRM", data, size);
    adi_state.started_from_acad = true;
    int read = 0;
    try {
        adi_open(0x7A, 0x8077);
        read = 1;
        Rect area;
        int16_t menu_bar_height = 0;
        open_drawing_screen(Port{}, &area, &menu_bar_height);
        display_ops.erase_rect(&area);
        display_ops.move_to(area.left, area.top);
        display_ops.draw_string("FILES");
        display_ops.solid_line(0, 0, area.right, area.bottom, 7);
        adi_save_area(0, 0, area.right, area.bottom);
        adi_restore_area();
        adi_close();
    } catch (const ProgramEnded&) {
    }
    select_display_ops(platform::Variant::virda);
    platform::set_variant(platform::Variant::virda);
    return read;
}

}  // namespace virda::fuzz

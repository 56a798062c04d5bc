// virda-render: renders a drawing or a slide as the viewer's first picture of it, into a
// PNG, or describes it as JSON (--info). Runs the program's own DOS layer: the file's directory is
// drive C: and the drawing is opened as C:\NAME.DWG. See README.md, section "virda-render".
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/device_config.h"
#include "display/display_state.h"
#include "display/drawing_screen.h"
#include "display/kit/kit_ops.h"
#include "display/line.h"
#include "display/svg/svg_ops.h"
#include "dwg/colours.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/extents.h"
#include "export/dxf_export.h"
#include "geometry/fit.h"
#include "geometry/viewport.h"
#include "host/snapshot.h"
#include "parts.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/output_file.h"
#include "platform/program.h"
#include "render/draw_ops.h"
#include "render/render_state.h"
#include "render_tool.h"
#include "services/shell_state.h"
#include "viewer/slide.h"
#include "viewer/zoom.h"

namespace {

using namespace virda;

constexpr int EXIT_REFUSED = 1, EXIT_USAGE = 2;

const char USAGE[] =
    "usage: virda-render [options] FILE.DWG|FILE.SLD [-o OUT.png] [--svg OUT.svg] [--dxf OUT.dxf]\n"
    "       virda-render --info [options] FILE.DWG|FILE.SLD\n"
    "       virda-render [options] --format png,svg,dxf [--out-dir DIR] [--recursive]\n"
    "                    [--jobs N] FILE|DIR...\n"
    "       virda-render [options] --sheet OUT.png DIR\n"
    "options:\n"
    "  -o, --output OUT.png  the picture, a 4-bit palette PNG of the whole screen\n"
    "  --svg OUT.svg         the same picture as vectors, the drawing area as its view box\n"
    "  --dxf OUT.dxf         the drawing as an ASCII DXF file of release 12\n"
    "  --size WxH            screen mode: 640x480 (default), 640x200, 720x348, 640x350,\n"
    "                        800x600, 1024x768, 1280x1024, 1920x1080\n"
    "  --view X,Y,Z          view direction (default: the drawing's saved direction)\n"
    "  --saved-view          zoom to the drawing's saved view\n"
    "  --linetypes           draw linetypes\n"
    "  --fills               fill solids, traces and wide lines\n"
    "  --shx                 draw texts and shapes with their SHX files\n"
    "  --low-res-arcs        fewer chords for arcs and circles\n"
    "  --dark-on-light       dark vectors on a light background\n"
    "  --adi                 render as virdaadi does (PNG only)\n"
    "  --info                print the drawing's facts as JSON instead of drawing\n"
    "  --parts N             draw a large drawing's picture in N processes at once\n"
    "                        (default: by its size, up to 8 and the processors it may use)\n"
    "batch (several files, a directory, or any of these options):\n"
    "  --format LIST         what to write of each file: png, svg, dxf (default png)\n"
    "  --out-dir DIR         write there instead of beside each input\n"
    "  --recursive           take the drawings and slides of sub-directories too\n"
    "  --jobs N              convert N files at a time (default 1)\n"
    "  --sheet OUT.png DIR   one picture of every drawing and slide of DIR with its name\n"
    "  -h, --help            this text\n";

struct Options {
    std::string input, output, svg_output, dxf_output;
    std::vector<std::string> inputs;
    // The options that decide the picture and how it is drawn, as given: handed on to each
    // file of a batch.
    std::vector<std::string> render_args;
    tool::BatchRequest batch;
    bool is_batch = false;
    std::string sheet;
    int display_id = 0;
    int parts = 0;  // 0: chosen by the drawing's size
    bool have_view = false;
    double view[3] = {0, 0, 1};
    bool saved_view = false, linetypes = false, fills = false, shx = false, low_res_arcs = false;
    bool dark_on_light = false, adi = false, info = false;
};

[[noreturn]] void usage_error(const char* what, const std::string& arg = "") {
    std::fprintf(stderr, "virda-render: %s%s%s\n%s", what, arg.empty() ? "" : ": ", arg.c_str(),
                 USAGE);
    std::exit(EXIT_USAGE);
}

bool parse_view(const char* s, double v[3]) {
    char* end = nullptr;
    for (int i = 0; i < 3; ++i) {
        v[i] = std::strtod(s, &end);
        if (end == s || !std::isfinite(v[i])) return false;
        s = end;
        if (i < 2) {
            if (*s != ',') return false;
            ++s;
        }
    }
    return *s == 0 && (v[0] != 0 || v[1] != 0 || v[2] != 0);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage_error("missing value after", a);
            return argv[++i];
        };
        const auto kept = [&] { o.render_args.push_back(a); };
        if (a == "-h" || a == "--help") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (a == "-o" || a == "--output") {
            o.output = value();
        } else if (a == "--svg") {
            o.svg_output = value();
        } else if (a == "--dxf") {
            o.dxf_output = value();
        } else if (a == "--format") {
            const std::string v = value();
            o.batch.png = o.batch.svg = o.batch.dxf = false;
            size_t at = 0;
            for (;;) {
                const size_t comma = v.find(',', at);
                const std::string f = v.substr(at, comma == std::string::npos ? comma : comma - at);
                if (f == "png") {
                    o.batch.png = true;
                } else if (f == "svg") {
                    o.batch.svg = true;
                } else if (f == "dxf") {
                    o.batch.dxf = true;
                } else {
                    usage_error("unknown format", f);
                }
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            o.is_batch = true;
        } else if (a == "--out-dir") {
            o.batch.out_dir = value();
            o.is_batch = true;
        } else if (a == "--recursive") {
            o.batch.recursive = true;
            o.is_batch = true;
        } else if (a == "--jobs") {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end != 0 || n < 1 || n > 64) usage_error("bad job count", v);
            o.batch.jobs = static_cast<int>(n);
            o.is_batch = true;
        } else if (a == "--parts") {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end != 0 || n < 1 || n > 64) usage_error("bad part count", v);
            o.parts = static_cast<int>(n);
            o.render_args.push_back(a);
            o.render_args.push_back(v);
        } else if (a == "--sheet") {
            o.sheet = value();
        } else if (a == "--size") {
            const std::string v = value();
            o.render_args.push_back(a);
            o.render_args.push_back(v);
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2) usage_error("bad size", v);
            o.display_id = kit_display_for_size(w, h);
            if (o.display_id == 0) usage_error("no screen mode of that size", v);
        } else if (a == "--view") {
            const std::string v = value();
            if (!parse_view(v.c_str(), o.view)) usage_error("bad view direction", v);
            o.have_view = true;
            o.render_args.push_back(a);
            o.render_args.push_back(v);
        } else if (a == "--saved-view") {
            o.saved_view = true;
            kept();
        } else if (a == "--linetypes") {
            o.linetypes = true;
            kept();
        } else if (a == "--fills") {
            o.fills = true;
            kept();
        } else if (a == "--shx") {
            o.shx = true;
            kept();
        } else if (a == "--low-res-arcs") {
            o.low_res_arcs = true;
            kept();
        } else if (a == "--dark-on-light") {
            o.dark_on_light = true;
            kept();
        } else if (a == "--adi") {
            o.adi = true;
            kept();
        } else if (a == "--info") {
            o.info = true;
        } else if (!a.empty() && a[0] == '-') {
            usage_error("unknown option", a);
        } else {
            o.inputs.push_back(a);
        }
    }
    if (o.inputs.empty()) usage_error(o.sheet.empty() ? "no drawing named" : "no directory named");
    const bool named_output = !o.output.empty() || !o.svg_output.empty() || !o.dxf_output.empty();
    if (!o.sheet.empty()) {
        if (o.inputs.size() != 1) usage_error("a sheet is made of one directory");
        if (named_output || o.info || o.batch.recursive || !o.batch.out_dir.empty())
            usage_error("--sheet goes alone with its DIR");
        return o;
    }
    std::error_code ec;
    if (o.inputs.size() > 1 || std::filesystem::is_directory(o.inputs[0], ec)) o.is_batch = true;
    if (o.is_batch) {
        if (named_output) usage_error("a batch names its outputs itself (use --format)");
        if (o.info) usage_error("--info takes one file");
        if (o.adi && (o.batch.svg || o.batch.dxf)) usage_error("--adi writes PNG only");
        o.batch.inputs = o.inputs;
        o.batch.render_args = o.render_args;
        return o;
    }
    o.input = o.inputs[0];
    if (!o.info && !named_output) usage_error("no output named (-o OUT.png, --svg, --dxf)");
    if (o.adi && (!o.svg_output.empty() || !o.dxf_output.empty()))
        usage_error("--adi writes PNG only");
    return o;
}

// The program's messages wait for a key; a tool has none to give. When the program waits,
// the message box is on the text screen: its lines go to stderr and the tool ends.
class ToolHost : public platform::Host {
  public:
    void idle() override {
        const bios::TextScreen& s = bios::text_screen();
        std::string text;
        for (int r = 0; r < bios::TEXT_ROWS; ++r) {
            std::string line;
            for (int c = 0; c < bios::TEXT_COLUMNS; ++c) {
                const int ch = s.cells[r][c] & 0xFF;
                line += (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : ' ';
            }
            const size_t b = line.find_first_not_of(' ');
            if (b == std::string::npos) continue;
            const size_t e = line.find_last_not_of(' ');
            if (!text.empty()) text += ' ';
            text += line.substr(b, e - b + 1);
        }
        std::fprintf(stderr, "virda-render: %s\n",
                     text.empty() ? "the program waited for input" : text.c_str());
        platform::exit_program(EXIT_REFUSED);
    }
    void pump() override {}
    void screen_changed() override {}
    void sound(int, int) override {}
    void shutdown(int) override {}
};

// The DOS name under which the file's directory, as drive C:, shows the file: its 8.3 name,
// or the alias the DOS layer gives a longer one. Empty when it does not show it (a name that
// is gone, a link leading out of the directory).
std::string dos_name_of(const std::filesystem::path& file) {
    dos::FindData fd;
    return dos::find_host_entry("C:\\", file.filename().string(), 0x21, &fd) == 0 ? fd.name : "";
}

bool ends_with_ci(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// The screen and the one viewport, as the viewer has them when it shows its first picture.
void lay_out_screen(const Options& o) {
    reset_viewports();
    viewport_count = 1;
    Viewport& vp = viewports[0];
    if (!o.adi) {
        Rect area;
        int16_t mbh = 0;
        open_drawing_screen(Port{}, &area, &mbh);  // the tool's one port, current from now on
        vp.clip_left = area.left;
        vp.clip_top = area.top;
        vp.clip_right = area.right;
        vp.clip_bottom = area.bottom;
        return;
    }
    // The ADI screen has no menu font and no frame; the one viewport is the whole screen,
    // its clip_top the lower edge. The lines go to the emulated ADI driver, which takes the
    // AutoCAD colour numbers and counts y upwards.
    irq::install_residents("adi-display@7A");
    display_ops.set_display(0x100);
    Rect whole;
    display_ops.screen_rect(&whole);
    display_state.monochrome = display_ops.colour_mask() < 2;
    display_state.pixel_aspect = 1.0;
    display_state.screen_aspect =
        (whole.bottom > 0) ? static_cast<double>(whole.right) / whole.bottom : 1.0;
    vp.clip_left = 0;
    vp.clip_top = 0;
    vp.clip_right = whole.right;
    vp.clip_bottom = whole.bottom;
}

// The drawing area on the screen: the viewport's rectangle in the current port, moved by
// the port's origin.
Rect viewport_on_screen() {
    const Viewport& vp = viewport_now();
    PortState p;
    display_ops.get_port_state(&p);
    return Rect{static_cast<int16_t>(vp.clip_left + p.origin_x),
                static_cast<int16_t>(vp.clip_top + p.origin_y),
                static_cast<int16_t>(vp.clip_right + p.origin_x),
                static_cast<int16_t>(vp.clip_bottom + p.origin_y)};
}

bool write_text_file(const std::string& path, const std::string& text) {
    const bool ok = platform::write_output_file(path, text) == 0;
    if (!ok) std::fprintf(stderr, "virda-render: %s: cannot be written\n", path.c_str());
    return ok;
}

void write_picture(const Options& o) {
    if (!o.svg_output.empty()) {
        if (!write_text_file(o.svg_output, svg_document(viewport_on_screen())))
            std::exit(EXIT_REFUSED);
        reset_svg_record();
    }
    if (o.output.empty()) return;
    if (!host::write_screen_png(o.output)) std::exit(EXIT_REFUSED);
}

// A slide, as the viewer shows one in a new viewport: fitted in plan view, then turned to
// --view as the Camera turns it.
int render_slide(const Options& o, const char* dos_path) {
    if (!o.dxf_output.empty()) {
        std::fprintf(stderr, "virda-render: %s: a slide holds no drawing to write as DXF\n",
                     o.input.c_str());
        return EXIT_REFUSED;
    }
    Viewport& vp = viewport_now();
    const bool opened = open_slide(dos_path, true);
    if (!slide.stream) {
        std::fprintf(stderr, "virda-render: %s: the slide cannot be opened\n", o.input.c_str());
        return EXIT_REFUSED;
    }
    vp.content = CONTENT_SLIDE;
    if (o.info) {
        count_slide_records();
        tool::print_slide_info(o.input, dos_path);
        close_slide();
        return 0;
    }
    if (opened && o.have_view) fit_view_to_drawing(o.view[0], o.view[1], o.view[2]);
    shell.graphics_active = 1;
    draw_slide();
    shell.graphics_active = 0;
    close_slide();
    write_picture(o);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // One run draws one picture and ends: the heap grows in one step and is never given back
    // on the way, and the framebuffer comes from it rather than a mapping of its own.
    mallopt(M_TOP_PAD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const Options o = parse(argc, argv);
    if (!o.sheet.empty())
        return tool::make_sheet(o.render_args, o.inputs[0], o.sheet, o.batch.jobs);
    if (o.is_batch) return tool::run_batch(o.batch);

    static ToolHost tool_host;
    platform::set_host(&tool_host);
    platform::set_variant(o.adi ? platform::Variant::virdaadi : platform::Variant::virda);
    select_display_ops(platform::variant());
    // The vectors are recorded as the kit draws, so both pictures come from one walk.
    if (!o.svg_output.empty()) display_ops = svg_display_ops(display_ops);

    const std::filesystem::path file(o.input);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "virda-render: %s: no such file\n", o.input.c_str());
        return EXIT_REFUSED;
    }
    dos::DriveSetup setup;
    setup.drives['C'] = std::filesystem::absolute(file, ec).parent_path().string();
    if (!dos::init(setup)) {
        std::fprintf(stderr, "virda-render: %s: cannot use its directory\n", o.input.c_str());
        return EXIT_REFUSED;
    }
    const std::string name = dos_name_of(file);
    if (name.empty()) {
        std::fprintf(stderr, "virda-render: %s: the DOS layer does not show this file\n",
                     o.input.c_str());
        return EXIT_REFUSED;
    }
    char dos_path[32];
    std::snprintf(dos_path, sizeof dos_path, "C:\\%s", name.c_str());

    // Both pictures are drawn in a screen mode of the kit, virdaadi's too (see above). The
    // kit's --info draws nothing: the mode without its framebuffer.
    const bool screen = !o.info || o.adi;
    if (!screen) {
        kit::init_mode_without_screen(-o.display_id);
    } else if (kit_display_ops().init_graphics(-o.display_id) != 0) {
        std::fprintf(stderr, "virda-render: the screen mode cannot be set up\n");
        return EXIT_REFUSED;
    }
    display_state.dark_on_light = o.dark_on_light;
    if (o.info) {
        // No screen, but the saved view is fitted to the drawing area of that mode.
        Rect whole;
        if (screen) {
            display_ops.screen_rect(&whole);
        } else {
            const kit::Mode& mode = kit::mode_for_display(o.display_id);
            whole = Rect{0, 0, static_cast<int16_t>(mode.width - 1),
                         static_cast<int16_t>(mode.height - 1)};
        }
        set_display_facts(whole.right, whole.bottom, menu_bar_height_for(whole.bottom));
        reset_viewports();
    } else {
        lay_out_screen(o);
    }
    render.reset();
    set_render_settings(o.linetypes, o.shx, o.fills, o.low_res_arcs);
    init_draw_ops();

    Viewport& vp = viewport_now();
    set_viewport_file(vp, name.c_str());
    std::snprintf(vp.directory, sizeof vp.directory, "C:\\");
    set_view_direction(0, 0, 1, drawing.ext_min, drawing.ext_max, display_state.pixel_aspect);

    if (ends_with_ci(o.input, ".SLD")) return render_slide(o, dos_path);

    if (!open_drawing(dos_path, 1)) {
        // The message has ended the run already when there was one.
        close_drawing();
        std::fprintf(stderr, "virda-render: %s: the drawing cannot be opened\n", o.input.c_str());
        return EXIT_REFUSED;
    }
    vp.content = CONTENT_DRAWING;
    if (o.info) {
        tool::print_drawing_info(o.input, dos_path);
        close_drawing();
        return 0;
    }

    Vector3 dir = o.have_view ? Vector3{o.view[0], o.view[1], o.view[2]} : drawing.view_direction;
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z)) dir = {0, 0, 1};
    fit_view_to_drawing(dir.x, dir.y, dir.z);
    // The viewer zooms to the saved view when the configuration says so.
    config_state.device.start_with_last_view = o.saved_view ? 1 : 0;
    zoom_to_saved_view();
    // The viewer draws with its graphics screen up, which decides how fills are drawn
    // (filled shapes not outlined, tall ones scanned by rows): the same picture needs the
    // same flag. Set only now, so that the opening messages above still end the tool.
    // The DXF takes the entities from the walk that draws the picture.
    const bool dxf = !o.dxf_output.empty();
    if (dxf) begin_dxf_export();
    shell.graphics_active = 1;
    // Only the kit's picture is laid together from parts: the vectors and the DXF are
    // recorded in the walk's order, and virdaadi's driver keeps its own state.
    const bool in_parts = o.svg_output.empty() && !dxf && !o.adi && tool::draw_in_parts(o.parts);
    if (!in_parts) draw_viewport_drawing();
    shell.graphics_active = 0;
    if (dxf && !finish_dxf_export(o.dxf_output)) {
        close_drawing();
        return EXIT_REFUSED;
    }
    close_drawing();
    write_picture(o);
    return 0;
}

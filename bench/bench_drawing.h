// Generated drawings for the benchmarks and the machine they are drawn on: a temporary
// drive C: holding the drawing, a drive Z: seeded with the program's data files, the kit in a
// graphics mode, the renderer's settings and the draw operations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/dwg_writer.h"

namespace virda::bench {

// The drawing extents every generated drawing uses: one drawing unit is one pixel when the
// viewport is 640x480 at scale 1.
inline constexpr double WIDTH = 640, HEIGHT = 480;

// Lines from every point of the screen through its centre, about 600 pixels each, in
// colours 1 to 14.
void add_lines(test::DwgWriter& w, int count);

// Writes the drawing as C:\B.DWG in a fresh temporary directory and brings up the DOS layer,
// BIOS and kit (display id, as kit::init_graphics takes it; 0: the framebuffer of
// kit::set_display(256)).
void write_drawing(test::DwgWriter& w, int display_id = 0);
// The same for any file: bytes written as C:\name.
void write_file(const std::string& name, const std::vector<uint8_t>& bytes, int display_id = 0);
// Removes the temporary directory (the drawing must be closed).
void remove_drawing();

// Renderer settings and draw operations as the program installs them at start-up.
void set_up_renderer(int linetypes, int shape_text, int fills);

// One viewport over the 640x480 framebuffer at scale 1, then opens C:\B.DWG. 1 opened.
int open_in_plain_viewport();

// The viewer's screen with one viewport over its whole drawing area, C:\name loaded into it
// as the viewer loads a file (opened, fitted and drawn once).
void load_into_whole_viewport(const char* name);

// Pixels of the framebuffer that are not the background (0): a check that something was
// drawn, shown as a counter.
double lit_pixels();

}  // namespace virda::bench

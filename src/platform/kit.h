#pragma once
// The graphics kit: a 16-colour framebuffer in the mode chosen by a display id, ports,
// pen, lines, rectangles, rounded rectangles, inversion and exclusive-or, saving and
// restoring screen areas, bitmap fonts (.FNT) and the mouse. Coordinates are 16-bit,
// relative to the current port's origin, y downwards.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace virda::kit {

struct Rect {
    int16_t left, top, right, bottom;
};
struct Point {
    int16_t x, y;
};

// A drawing context. Plain data: callers may copy it (get_port_state / set_port_state).
struct Port {
    int16_t origin_x = 0, origin_y = 0;  // on the screen
    int16_t width = 0, height = 0;
    Rect clip{0, 0, 0, 0};  // port coordinates, inclusive
    int16_t pen_x = 0, pen_y = 0;
    uint8_t pen_colour = 15, back_colour = 0;
    uint8_t write_mode = 0;  // 0 replace, 2 exclusive-or (others act as replace)
    const uint8_t* font =
        nullptr;  // the kit's copy of a loaded .FNT image; null: the kit's current font
};

// ---- Modes ------------------------------------------------------------------------------

struct Mode {
    int id;  // display id of VIRDA.DEV (0 = nothing chosen: 640x480)
    int width, height;
    int bits_per_pixel;              // 1 or 4
    int x_resolution, y_resolution;  // device_resolution figures
};
// The kit's mode for a display id (unknown ids give the 640x480 mode).
const Mode& mode_for_display(int display_id);

// Selects the display; the program passes the id negated. Returns 0 on success.
int init_graphics(int negated_display_id);
// The display's mode (colours, resolution) for a run that draws nothing: the screen is 0 by
// 0 and its framebuffer is not made, so nothing is drawn (init_graphics makes one again).
void init_mode_without_screen(int negated_display_id);
// 256 (0x100): graphics on, screen cleared to 0; 0: back to the text screen.
void set_display(int mode);
void clear_text_screen();

// The framebuffer the hosts show: palette indexes 0-15, row-major (in 1-bit modes a set
// pixel is 15), a row every pitch bytes. The pitch is the width, but 64 more for a width of
// a multiple of 1024: at such a stride every row of a steep line falls in the same four
// first-level cache sets, and its pixels took twice as long to set. The bytes past a row's
// width stay 0.
struct Screen {
    int width = 640, height = 480, pitch = 640;
    std::vector<uint8_t> pixels;
    size_t at(int x, int y) const {
        return static_cast<size_t>(y) * pitch + static_cast<size_t>(x);
    }
};
const Screen& screen();
// The framebuffer's bytes to write, for a program that lays pictures drawn elsewhere over it
// (the render tool's parts); what it leaves there is palette indexes.
uint8_t* screen_pixels();
// The standard 16-colour palette as 0xRRGGBB.
extern const uint32_t PALETTE[16];

int colour_mask();  // (1 << bits per pixel) - 1
void device_resolution(int* x, int* y);
// The whole screen as a rectangle: (0, 0, width - 1, height - 1).
void screen_rect(Rect* r);
// Every drawing operation also calls platform::host().screen_changed(). Hosts that would
// rather poll: true when the framebuffer changed since the last call (then cleared).
bool take_screen_dirty();

// ---- Ports --------------------------------------------------------------------------------

void init_port(Port* port);  // whole screen, defaults, pen size 1
void set_port(Port* port);   // current port (the kit keeps the pointer)
Port* current_port();
void get_port_state(Port* out);
void set_port_state(const Port* state);
void move_port_to(int16_t x, int16_t y);
void port_size(int16_t width, int16_t height);  // also resets the clip to the new area
void clip_rect(const Rect* r);

// ---- Pen and drawing -------------------------------------------------------------------------

void move_to(int16_t x, int16_t y);
void move_rel(int16_t dx, int16_t dy);
void line_to(int16_t x, int16_t y);  // Bresenham; zero length sets one pixel; pen ends at x,y
void line_rel(int16_t dx, int16_t dy);
// move_to(x1, y1) and line_to(x2, y2) in one call.
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A line from each of count points to the next, each as move_to and line_to draw it (both
// ends of every line set); the pen ends at the last point.
void polyline(const Point* points, int count);
// Lines are drawn four pixels at a time where the processor can (the same pixels); off, one
// at a time everywhere, so that tests see both ways on any machine.
void set_line_vectors(bool on);
int16_t pen_x();
int16_t pen_y();
void pen_color(int colour);
void back_color(int colour);
// 0..7 accepted (2 = exclusive-or); above 7 refused, mode unchanged.
void raster_op(int mode);

void set_rect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void set_point(Point* p, int16_t x, int16_t y);
int point_in_rect(const Point* p, const Rect* r);
int rects_overlap(const Rect* a, const Rect* b, Rect* out);  // out = the intersection
void erase_rect(const Rect* r);                              // background colour
void paint_rect(const Rect* r);                              // pen colour, write mode
void frame_rect(const Rect* r);
void invert_rect(const Rect* r);  // colour index ^ colour_mask
void frame_round_rect(const Rect* r, int width, int height);
void invert_round_rect(const Rect* r, int width, int height);

// Save/restore of screen areas (port coordinates of the current port, unclipped by it).
long image_size(const Rect* r);
void save_image(const Rect* r, void* buffer);
void restore_image(const Rect* r, const void* buffer);

// ---- Fonts ----------------------------------------------------------------------------------

// Our .FNT format (read whole by the program, at most 2200 bytes):
//   0  4  "VFNT"
//   4  1  glyph height in pixels
//   5  1  first character, 6 1 last character
//   7  1  baseline (rows from the top to the baseline)
//   8  n  widths, one byte per character first..last
//   ..    bitmaps: for each character, height rows of ceil(width/8) bytes, MSB first
// A font image that is not valid leaves the kit's built-in font in use.
// (use_font then returns false.) A valid image is copied, so the
// caller may free its buffer; the copy is the current port's font, and that of every port
// initialised later (one loaded font at a time: a second use_font replaces it for all).
// Text is drawn in the pen colour with the character cells filled in the background
// colour; in exclusive-or mode only the glyph's pixels are combined.
bool use_font(const uint8_t* image, size_t size = 2200);
int char_width(int ch);
int font_height();
// Draws at the pen position with the pen position on the baseline; advances the pen.
void draw_char(int ch);
void draw_string(const char* text);  // at most 127 characters

// ---- Mouse ----------------------------------------------------------------------------------

// Button bits as the kit reports them: 4 the pick button, 1 the second button.
constexpr int MOUSE_PICK = 4, MOUSE_SECOND = 1;

int start_mouse(int input_device_id);  // 0 on success
void stop_mouse();
void hide_pointer();  // nested (below)
void show_pointer();
bool pointer_visible();
void move_pointer(int16_t x, int16_t y);
void limit_mouse(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void read_mouse(int16_t* x, int16_t* y, int16_t* buttons);
void scale_mouse(int a, int b);

// Hosts: the pointer was put at a screen pixel (clamped to the limits), or moved by device
// motion (scaled by scale_mouse), a button changed, or a scripted click (seen pressed by the
// next read_mouse, released by the one after). The kit's position is the truth: the program
// may move the pointer itself. Shots show the framebuffer only; the window host draws the
// pointer over it while pointer_visible().
void host_mouse_moved_to(int x, int y);
void host_mouse_moved_by(int dx, int dy);
void host_mouse_buttons(int buttons);
void host_mouse_click(int buttons);
// Whether the program has read the buttons since a host last changed them: a host holds a
// quick press and release until each has been seen once.
bool host_mouse_seen();
// The motion the hosts reported since the start, in pixels after the kit's limits: what the
// user did, whatever the program did with the pointer meanwhile.
void host_mouse_motion(long* dx, long* dy);
// The pointer's position without reading the buttons, for a host drawing the pointer.
void pointer_position(int* x, int* y);
// Button arguments of the hosts are the kit's bits (MOUSE_PICK, MOUSE_SECOND). The pointer
// starts hidden and each hide needs one more show to undo; shows while it is visible are not
// counted (as mouse drivers do), so any run of shows followed by one hide leaves it hidden.

void reset();  // tests: text mode, default mode, default ports, mouse stopped

}  // namespace virda::kit

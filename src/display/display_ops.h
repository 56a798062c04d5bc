#pragma once
// The table of display operations through which everything above the display layer draws
// in graphics mode and reads the pointer: colours and write mode, rectangles, lines, text,
// saved areas, ports, the pointer and the display modes. One back-end fills it: the graphics
// kit's in display/kit/ for virda, the ADI driver's in display/adi/ for virdaadi, chosen by
// select_display_ops. Nothing above this layer calls the kit or the driver itself.
#include <cstddef>
#include <cstdint>

#include "platform/program.h"  // Variant

namespace virda {

// 16-bit screen rectangles and points, in the coordinates of the current port (y downwards).
struct Rect {
    int16_t left, top, right, bottom;
};
struct Point {
    int16_t x, y;
};

// How drawing combines with the screen. Exclusive-or drawn twice leaves the screen as it was
// (the rubber-band window, the cross-hair).
enum class WriteMode : uint8_t { replace = 0, exclusive_or = 2 };

// A port (origin on the screen, size, clip, pen, colours, write mode, font) is kept by the
// back-end; the program holds a handle to one of PORT_COUNT slots.
inline constexpr int PORT_COUNT = 8;
struct Port {
    uint8_t slot = 0;
    friend bool operator==(Port, Port) = default;
};

// A copy of a port's record, as get_port_state gives it and set_port_state takes it back.
struct PortState {
    int16_t origin_x = 0, origin_y = 0;
    int16_t width = 0, height = 0;
    Rect clip{0, 0, 0, 0};
    int16_t pen_x = 0, pen_y = 0;
    uint8_t pen_colour = 15, back_colour = 0;
    WriteMode write_mode = WriteMode::replace;
    const uint8_t* font = nullptr;  // the back-end's font; null: its built-in one
};

struct DisplayOps {
    // ---- Modes
    // Selects the configured display at start-up (the id negated); 0 on success.
    int (*init_graphics)(int negated_display_id);
    // 256: graphics on, screen cleared; 0: back to the text screen.
    void (*set_display)(int mode);
    void (*screen_rect)(Rect* r);  // the whole screen: (0, 0, right, bottom)
    int (*colour_mask)();          // (1 << bits per pixel) - 1
    void (*device_resolution)(int* x, int* y);

    // ---- Colours and write mode
    void (*pen_color)(int colour);
    void (*back_color)(int colour);
    void (*raster_op)(WriteMode mode);
    // The pen for an entity's display colour; nothing where the line carries its colour.
    void (*entity_pen)(int colour);

    // ---- Rectangles
    void (*set_rect)(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
    void (*set_point)(Point* p, int16_t x, int16_t y);
    int (*point_in_rect)(const Point* p, const Rect* r);
    int (*rects_overlap)(const Rect* a, const Rect* b, Rect* out);
    void (*clip_rect)(const Rect* r);
    // Fills with the background colour; clear_rect first makes colour the background.
    void (*erase_rect)(const Rect* r);
    void (*clear_rect)(const Rect* r, int colour);
    void (*paint_rect)(const Rect* r);
    void (*frame_rect)(const Rect* r);
    void (*invert_rect)(const Rect* r);
    void (*frame_round_rect)(const Rect* r, int width, int height);
    void (*invert_round_rect)(const Rect* r, int width, int height);

    // ---- Lines (pen position of the current port)
    void (*move_to)(int16_t x, int16_t y);
    void (*line_to)(int16_t x, int16_t y);
    int16_t (*pen_x)();
    // The clipped solid line of draw_line_solid; the colour goes with it where the back-end
    // takes one.
    void (*solid_line)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

    // ---- Text
    void (*draw_string)(const char* text);  // at the pen, which advances
    int (*char_width)(int ch);
    bool (*use_font)(const uint8_t* image, size_t size);

    // ---- Saved areas (current port's coordinates)
    long (*image_size)(const Rect* r);
    void (*save_image)(const Rect* r, void* buffer);
    void (*restore_image)(const Rect* r, const void* buffer);

    // ---- Ports
    void (*init_port)(Port port);  // whole screen, defaults
    void (*set_port)(Port port);   // makes it current
    Port (*current_port)();
    void (*get_port_state)(PortState* out);  // of the current port
    void (*set_port_state)(const PortState* state);
    PortState (*port_state)(Port port);
    void (*move_port_to)(int16_t x, int16_t y);
    void (*port_size)(int16_t width, int16_t height);

    // ---- Pointer (screen pixels)
    int (*start_mouse)(int input_device_id);  // 0 on success
    void (*stop_mouse)();
    void (*hide_pointer)();  // nested with show_pointer
    void (*show_pointer)();
    void (*move_pointer)(int16_t x, int16_t y);
    void (*limit_mouse)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    void (*read_mouse)(int16_t* x, int16_t* y, int16_t* buttons);
    void (*scale_mouse)(int a, int b);
};

// The table in use: the kit's until select_display_ops picks the variant's.
extern DisplayOps display_ops;

// Once at start-up, from the variant: the table of its display back-end.
void select_display_ops(platform::Variant variant);

// Back to the text screen, whichever back-end is in use: the messages' restore of the text
// screen calls it through its hook (they sit below the display).
void leave_graphics_mode();

}  // namespace virda

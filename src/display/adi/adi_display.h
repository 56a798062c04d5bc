#pragma once
// virdaadi's display back-end: the resident ADI display driver, opened through its software
// interrupt and then sent requests through its packet entry, behind the display operation
// table. Coordinates of the requests count y upwards from the bottom of the screen.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/display_ops.h"
#include "platform/interrupts.h"

namespace virda {

constexpr int INIT_PACKET_SIZE = 58;

struct AdiState {
    uint16_t adi_interrupt = 0x7A;  // from the configuration, set at start-up
    uint16_t adi_options = 0x8077;
    bool started_from_acad = false;
    bool packet_entry_known = false;
    irq::FarAddress packet_entry;
    uint8_t init_packet[INIT_PACKET_SIZE] = {};
    bool graphics_entered = false;
    std::vector<uint8_t> area_buffer;  // a saved screen area; empty when none
    uint16_t area_block[12] = {};      // the block of requests 29 and 30
    bool area_held = false;
    int16_t pointer_x = 0, pointer_y = 0;  // where the pointer was put (screen, y downwards)
    int pointer_hides = 1;                 // shown when 0
    bool pointer_on = false;               // the pointer is on the screen
    int graphics_port = -1;                // the port slot in the driver's coordinates
};

extern AdiState adi_state;
void reset_adi_state();

// A word of init_packet (little-endian, at a byte offset).
uint16_t adi_word(int offset);
// The capability bits the program asks about.
bool adi_capability(int offset, int bit);

// Opens the driver (messages and program ends as the design has them); the first call only.
void adi_open(int interrupt, uint16_t options);
// Reads VIRDAADI.PRM into init_packet after a start from inside the CAD program; 0 when it
// cannot be opened, is short, or its screen or text cell sizes are out of reason.
int adi_read_parameters();
void adi_send(void* block, uint16_t length);

void adi_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void adi_fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void adi_text(int column, int row, int highlight, const char* text, int16_t background,
              int16_t foreground);
void adi_ui_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void adi_save_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void adi_restore_area();
void adi_show_pointer(int16_t x, int16_t y);
void adi_hide_pointer();
void adi_enter_graphics();
void adi_leave_graphics();
void adi_close();

// The configuration's exchange with the driver: opens it at `interrupt` with `options`,
// has it fill `packet` (INIT_PACKET_SIZE bytes) with its display description, then ends
// the exchange (requests 18 and 2). Nothing is shown; the caller reports the outcome.
enum class AdiSetUp { done, not_found, refused, no_packet };
AdiSetUp adi_query_parameters(int interrupt, uint16_t options, uint8_t* packet);

// The driver's colour word for a palette index, for the drawing the program does with
// palette colours (frames, the cleared drawing area); the menus use the driver's own
// negative values (-18 to -3) instead.
int16_t adi_interface_colour(int palette_index);

// The pointer's screen row (y downwards, as the kit's pointer counts) of a driver y, and
// the other way round: the two differ by a reflection.
int16_t adi_screen_row(int driver_y);
// The port (a slot of the display layer) whose coordinates are the driver's own, y
// upwards: the viewer's drawing port. -1: none.
void adi_set_graphics_port(int slot);

// The display operation table of virdaadi.
const DisplayOps& adi_display_ops();

}  // namespace virda

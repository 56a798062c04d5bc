#pragma once
// Our emulated ADI display driver, the resident "adi-display": an opening call at its
// software interrupt and a packet interface reached through the far entry it hands back.
// It draws into the graphics kit's screen (so hosts and snapshots show it), with y growing
// upwards, and keeps a log of the requests it received for tests. Its graphics area is the
// screen below one row of its text cells (row 0 at the top, written by request 31); lines
// of colour -1 are drawn by exclusive-or.
//
// Settings after the interrupt in VIRDA_RESIDENT, each ":key=value":
//   caps=HEX    capability word of the display description (offset 30), default 0x0030
//   flags=HEX   the other capability word (offset 20), default 0x0004
//   cell=WxH    its text cell in pixels (offsets 44, 46), default 8x14
//   status=N    lowest y of its status area (offset 56), default 0 (none)
//   packet=0|1  whether it offers the packet interface, default 1
//   level=0..2  what the opening call answers in AX (0: it refuses to initialise), default 2
// for example adi-display@7A:caps=0x00B5:cell=8x16.
#include <cstdint>
#include <string>
#include <vector>

namespace virda::adi_driver {

struct Settings {
    uint16_t caps = 0x0030;
    uint16_t flags = 0x0004;
    uint16_t cell_width = 8, cell_height = 14;
    uint16_t status = 0;
    bool packet = true;
    uint16_t level = 2;
    uint16_t mode = 0;  // a display id of the kit's modes (1 to 8); 0 keeps the kit's screen
};

// "" when `text` (the part after "adi-display@HEX", empty or starting with ':') is settings
// the driver reads in full; otherwise what is wrong, in a few words.
std::string settings_fault(const std::string& text);
// Applies settings text that settings_fault accepts (anything else is ignored).
void apply_settings(const std::string& text);
Settings& settings();

// One request as the driver received it: its code, length in bytes and its words.
struct LoggedRequest {
    uint16_t code = 0;
    uint16_t length = 0;
    std::vector<uint16_t> words;  // all of the block, the code first
};
const std::vector<LoggedRequest>& request_log();
void clear_request_log();
// The opening calls received (interrupt with AX = 1).
int open_count();
// Whether the driver is currently drawing its own pointer, and where (y upwards).
bool pointer_shown(int* x = nullptr, int* y = nullptr);

// The driver's palette reading: AutoCAD colour numbers, and its own negative colours of the
// user interface (-18 to -3), as the screen's palette index.
uint8_t palette_index(int colour);

// Makes "adi-display" known to the interrupt table (done by the table's install).
void register_driver();
void reset();  // tests: default settings, empty log, closed

}  // namespace virda::adi_driver

#pragma once
// Our emulated ADI digitizer driver, the resident "adi-digitizer": interrupt calls with
// AX = 1 (open, BX = 1), 2 (close) and 3 (poll). A poll answers a status in AX with a
// position in BX, CX (or CX, DX for status 5):
//   0 nothing new   1 busy, nothing changes   2 a position   3 a position and the pick
//   4 the second button (no position)   5 a position in CX, DX and the pick
// With a script it answers its reports in order and 0 when they are used up; without one it
// follows the kit's mouse (ten device units a pixel, y counted upwards, each button press
// reported once).
//
// Settings after the interrupt in VIRDA_RESIDENT, each ":key=value":
//   open=0|1     what the opening call answers in AX (0: it refuses), default 1
//   script=PATH  a host file of reports, one a line: STATUS [BX CX DX], '#' starts a comment
// for example adi-digitizer@79:script=/tmp/reports.txt.
#include <cstdint>
#include <string>
#include <vector>

namespace virda::adi_digitizer {

struct Report {
    uint16_t status = 0, bx = 0, cx = 0, dx = 0;
};

// "" when `text` (empty or starting with ':') is settings the driver reads in full,
// otherwise what is wrong in a few words.
std::string settings_fault(const std::string& text);
void apply_settings(const std::string& text);

// Tests: the reports the polls answer from now on (in order, then status 0).
void set_reports(const std::vector<Report>& reports);
void set_open_answer(uint16_t ax);
// What it was asked: opening calls, closing calls, polls.
int open_count();
int close_count();
int poll_count();

// Makes "adi-digitizer" known to the interrupt table (done by the table's install).
void register_driver();
void reset();  // tests: following the mouse, opening answered 1, counts 0

}  // namespace virda::adi_digitizer

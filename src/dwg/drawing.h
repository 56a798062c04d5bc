#pragma once
// The open drawing: its stream, version, the section and table directory of the header and
// the header variables the viewer uses. One drawing is open at a time.
#include <cstdint>

#include "geometry/vector.h"
#include "platform/dos.h"

namespace virda {

// A table's place in the file: record i lies at start + i * record_size.
struct TableDescriptor {
    uint16_t record_size = 0;
    uint16_t count = 0;
    uint32_t start = 0;
};

// The 100-byte record at file offset 0x14.
struct DrawingHeader {
    uint32_t entities_start = 0;
    uint32_t entities_end = 0;
    uint32_t blocks_start = 0;    // block offsets of the block table are relative to it
    uint32_t extras_start = 0;    // base of entity jumps marked relative
    TableDescriptor block_table;  // its start is not used
    TableDescriptor layer_table;
    TableDescriptor style_table;
    TableDescriptor linetype_table;
    TableDescriptor view_table;
};

constexpr int VERSION_BLOCK_SIZE = 20;
constexpr long HEADER_RECORD_OFFSET = 0x14;
constexpr int HEADER_RECORD_SIZE = 100;
constexpr long VIEW_TARGET_OFFSET = 0x443;

struct DrawingDate {
    uint32_t julian_day = 0;
    uint32_t milliseconds = 0;
};

struct Drawing {
    dos::Stream* drawing_file = nullptr;
    int drawing_handle = -1;
    char version[7] = {};  // the first six bytes of the file
    int is_r10 = 0;        // the version is "AC1006" or later
    DrawingHeader header;

    Vector3 ext_min, ext_max;  // as the header stores them
    // The extents the view is fitted to: the header's, or when those are unset, the
    // extents of what the drawing draws (or the saved view when it draws nothing).
    Vector3 fit_min, fit_max;
    uint8_t fit_from = 0;   // an ExtentsSource
    uint8_t fit_known = 0;  // fit_min and fit_max hold the extents of this drawing
    uint8_t ready = 0;      // opened: tables read and section windows set up
    double view_centre_x = 0, view_centre_y = 0;
    double view_height = 0;
    double ltscale = 1.0;
    double view_aspect = 0;  // width over height of the saved view, used while opening
    Vector3 view_direction;
    Vector3 view_target;  // "AC1006" and later
    DrawingDate date_created, date_updated;
    uint32_t edit_time_days = 0, edit_time_ms = 0;
};

extern Drawing drawing;
// Tests: forget everything without closing (close_drawing closes).
void reset_drawing();
// The reader as a whole, forgetting without closing: this record, the tables, the section
// windows, the walk and the block nesting.
void reset_dwg();

// Opens a drawing for viewing: lock test (same name, extension DWK), exclusive open,
// version check, header record and header variables, and the saved view fitted to the
// drawing area. Messages go through message_pair. 1 opened, 0 failed (a stream left open is
// closed by close_drawing, which the caller runs either way).
int open_drawing(const char* path, int use_saved_view);
// Frees what opening allocated and closes the stream; safe in any state.
void close_drawing();

// The saved view (centre, height, aspect) fitted to a drawing area of aspect
// screen_aspect: a wider area keeps the view's height and left edge, a taller one its width
// and bottom edge.
void fit_saved_view(double screen_aspect, double view_aspect, double& centre_x, double& centre_y,
                    double& height);

// ---- Steps of opening that belong to the pieces built on the header ----------------------
// Each runs at its place in open_drawing; they live in header_steps.cpp, where the table
// reader, the view set-up and the entity walk fill them in.
namespace opening {
// Before the header record: the insert frames, the text renderer's current font and the
// viewer's list positions start afresh.
void reset_for_new_drawing();
// The four tables, zero-filled, by the counts of the header; 0 when memory runs out.
int allocate_tables();
// With use_saved_view: the saved view direction becomes the viewport's.
void use_saved_view_direction(const Vector3& direction);
// "AC1006" and later: the view target projected with the current view, added to the saved
// view centre.
void add_projected_view_target(const Vector3& target, double& centre_x, double& centre_y);
// After the header variables: the viewport's view, the tables (linetypes, layers, blocks,
// styles) and the section windows. 0 stops the opening.
int read_rest_of_drawing();
// close_drawing: tables, style font files, section windows and insert frames.
void free_drawing_parts();
// A failed opening: the current viewport shows nothing.
void opening_failed();
}  // namespace opening

}  // namespace virda

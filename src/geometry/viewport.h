#pragma once
// The four viewports of the viewer screen: each one's rectangle, window mapping, view
// direction and the file it shows.
#include <cstddef>
#include <cstdint>

#include "geometry/vector.h"
#include "platform/dos_limits.h"

namespace virda {

inline constexpr int8_t CONTENT_NONE = -1;
inline constexpr int8_t CONTENT_SLIDE = 0;
inline constexpr int8_t CONTENT_DRAWING = 1;

inline constexpr int VIEWPORT_MAX = 4;
inline constexpr size_t VIEWPORT_NAME_SIZE = dos::NAME_SIZE;
inline constexpr size_t VIEWPORT_DIRECTORY_SIZE = 70;

struct Viewport {
    // The rectangle on the screen in pixels, inclusive; clip_top holds the smaller y.
    int32_t clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    // Window mapping: screen x = scale_x * x - offset_x; screen y = offset_y - scale_y * y
    // (virdaadi: scale_y * y - offset_y). The full_ values are those of the view fitted to
    // the drawing extents.
    double scale_x = 0, scale_y = 0;
    double full_scale_x = 0, full_scale_y = 0;
    int32_t offset_x = 0, offset_y = 0;
    int32_t full_offset_x = 0, full_offset_y = 0;
    // 1 once the zoom-out button has halved the view, until a zoom window: the button then
    // halves again instead of going back to the full view.
    uint8_t zoomed_out = 0;
    uint8_t has_view_direction = 0;
    Vector3 view_direction;                   // from the target towards the eye
    char file_name[VIEWPORT_NAME_SIZE] = {};  // "HOUSE.DWG", or "*NONE*"
    int8_t content = CONTENT_NONE;
    char directory[VIEWPORT_DIRECTORY_SIZE] = {};  // "C:\DWG", or a root "C:\"
};

extern Viewport viewports[VIEWPORT_MAX];
extern uint16_t current_viewport;
extern int16_t viewport_count;

// The record of current_viewport (viewport 0 should the index ever be out of range). Inline:
// every point and every line of a drawing asks for it.
inline Viewport& viewport_now() {
    return current_viewport < VIEWPORT_MAX ? viewports[current_viewport] : viewports[0];
}

// Stores a file name (cut to 12 characters) and derives content from it: CONTENT_NONE when
// it begins with "*", CONTENT_SLIDE when its last character is "D" (".SLD"), else
// CONTENT_DRAWING.
void set_viewport_file(Viewport& vp, const char* name);
// directory, "\" when directory is longer than 3 characters, file_name; cut to fit out.
// Returns 0 when it had to be cut.
int viewport_path(const Viewport& vp, char* out, size_t size);

// All four records zeroed (no file, CONTENT_NONE), current_viewport 0, viewport_count 1.
void reset_viewports();

}  // namespace virda

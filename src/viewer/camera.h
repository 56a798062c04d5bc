#pragma once
// The Camera pop-up: nine preset view directions in a 3 x 3 grid, and a longitude and a
// latitude typed in degrees.
#include <cstdint>

#include "display/display_ops.h"

namespace virda {

// Direction components smaller than this count as 0, when the pop-up opens and closes.
inline constexpr double CAMERA_TOLERANCE = 1e-6;

// One preset button: its label (empty for the corners), longitude in radians, and whether
// it sets the latitude (only PLAN does, to 90 degrees).
struct CameraPreset {
    const char* label;
    double longitude;
    bool sets_latitude;
};
// Indexed by column * 3 + row, column 0 at the left, row 0 at the top.
extern const CameraPreset CAMERA_PRESETS[9];

// The direction for a longitude and a latitude (radians), components below the tolerance
// made 0.
void direction_from_angles(double longitude, double latitude, double* x, double* y, double* z);
// Longitude and latitude (radians) of a direction, components below the tolerance taken as 0.
void angles_from_direction(double x, double y, double z, double* longitude, double* latitude);

// The pop-up's elements in popup_port coordinates, laid out over its inner rectangle: the
// EXIT button, the two fields, the preset grid's area and its nine buttons.
struct CameraLayout {
    Rect exit, longitude, latitude, grid;
    Rect cells[9];
    int c = 1, r = 1;  // column and row units
};
CameraLayout camera_layout(const Rect& inner);
// virdaadi's, in the box's port, from the driver's cell width and height.
CameraLayout camera_layout_cells(int cw, int ch);

// Runs the pop-up over the current viewport; true when the view direction changed (the
// viewport is then fitted to the drawing extents afresh and the caller redraws it).
bool camera_dialog();

// The numeric field editor: value holds radians on entry and degrees on return (the typed
// number, or the old value when nothing complete was typed).
void enter_number(const Rect* field, double& value);

// A value in radians shown in degrees ("%7.8lg") into out.
void format_degrees(double radians, char* out, int size);

}  // namespace virda

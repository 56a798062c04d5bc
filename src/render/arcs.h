#pragma once
// Arcs and circles as chains of chords: plain, with the current linetype, and as bands whose
// width changes from the start to the end (polyline arc segments), plain or with a linetype.
#include <cstdint>

namespace virda {

inline constexpr double FULL_CIRCLE = 6.283185307179586;
// Beyond this many chords an arc only retraces itself (a damaged sweep); it stops there.
inline constexpr int ARC_MAX_CHORDS = 1024;
// More patterns than this along one dashed arc and it is drawn plain: the pattern is finer
// than the screen can show.
inline constexpr double ARC_PATTERN_LIMIT = 20000;

// The thresholds for the current low_resolution_arcs.
void set_arc_resolution();
// trunc(sweep / 2 pi * k) + 1 chords, k the chords per full circle for this radius in pixels.
int arc_segments(int32_t radius_px, double sweep);

// Slot draw_arc. return_point 1 writes the end point, 2 the start point into (cx, cy), in
// the entity's coordinates; 0 leaves them.
void draw_arc_plain(int16_t colour, double& cx, double& cy, double radius, double start,
                    double sweep, bool with_inserts, uint8_t full_circle, int return_point);
void draw_arc_dashed(int16_t colour, double& cx, double& cy, double radius, double start,
                     double sweep, bool with_inserts, uint8_t full_circle, int return_point);
// Slot draw_wide_arc: a band from start_width to end_width (each at most the diameter).
void draw_wide_arc_plain(int16_t colour, double& cx, double& cy, double radius, double start,
                         double sweep, bool with_inserts, double start_width, double end_width);
void draw_wide_arc_dashed(int16_t colour, double& cx, double& cy, double radius, double start,
                          double sweep, bool with_inserts, double start_width, double end_width);

}  // namespace virda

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

// An arc in the entity's coordinates: angles in radians, counter-clockwise, sweep positive.
// A full circle starts at angle 0 whatever start says, and a linetype fits whole patterns
// round it.
struct ArcGeometry {
    double cx = 0, cy = 0;
    double radius = 0;
    double start = 0, sweep = 0;
    bool full_circle = false;
};
// What a drawn arc writes back into the centre (cx, cy): nothing, or its end or start point.
enum class ArcReturn : uint8_t { none, end_point, start_point };

// The thresholds for the current low_resolution_arcs.
void set_arc_resolution();
// trunc(sweep / 2 pi * k) + 1 chords, k the chords per full circle for this radius in pixels.
int arc_segments(int32_t radius_px, double sweep);

// Slot draw_arc.
void draw_arc_plain(int16_t colour, ArcGeometry& arc, bool with_inserts, ArcReturn give_back);
void draw_arc_dashed(int16_t colour, ArcGeometry& arc, bool with_inserts, ArcReturn give_back);
// Slot draw_wide_arc: a band from start_width to end_width (each at most the diameter).
void draw_wide_arc_plain(int16_t colour, double& cx, double& cy, double radius, double start,
                         double sweep, bool with_inserts, double start_width, double end_width);
void draw_wide_arc_dashed(int16_t colour, double& cx, double& cy, double radius, double start,
                          double sweep, bool with_inserts, double start_width, double end_width);

}  // namespace virda

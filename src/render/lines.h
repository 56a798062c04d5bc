#pragma once
// Straight geometry on the screen: single lines with the current linetype, wide segments,
// four-sided solids and the sides that a thickness shows, and the linetype records prepared
// for the current view.
#include <cstdint>

namespace virda {

struct LinetypeRecord;

// More repetitions than this along the visible part of one line, and the pattern is finer
// than the screen can show: the line is drawn solid.
inline constexpr int64_t DASH_VISIBLE_LIMIT = 4096;

// The record entity_linetype selects, or nullptr when no drawing's tables are in place.
LinetypeRecord* current_linetype();

// The derived fields of every linetype record for the current viewport's scale and the
// drawing's ltscale.
void prepare_linetypes();
// dash_pixels[j] = dashes[j] * factor for the current linetype.
void set_dash_pixels(double factor);

// Lets line_to_screen learn the current entity's pattern (installed by init_draw_ops).
void install_linetype_query();

// One line with the current linetype; repetitions as line_to_screen returned them (0 draws
// it solid). Draws the thickness sides when the entity has a thickness.
void draw_line_dashed(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour,
                      double repetitions);

// A wide segment: long sides a-b and c-d (a and c at the start), dashed along its length
// when repetitions >= 1.
void draw_wide_segment(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                       int32_t dx, int32_t dy, int16_t colour, double repetitions);

// A four-sided solid with the corners in the order the drawing stores them (edges p1-p2,
// p3-p4, p1-p3, p2-p4): filled when area fills are on in a plan view without extrusion,
// outlined otherwise (and also when the graphics screen is not up), with thickness sides.
void draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4, int16_t colour);

// (x, y, z) is the top of the thickness vector at the entity's first point, (bx, by) that
// point on the screen: sets render.thickness_dx and thickness_dy.
void thickness_offset(double x, double y, double z, double bx, double by, bool with_inserts);

// The side face of the edge A-B: A to A+T, A+T to B+T, B+T to B, with T the thickness offset;
// nothing when T is under 3 pixels in both x and y.
void draw_thickness_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour);

}  // namespace virda

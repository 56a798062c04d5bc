#pragma once
// What the drawers need of the entity being drawn: its colour, linetype, elevation,
// thickness and extrusion. The drawing reader sets them afresh for each entity; the
// drawers read them here, so the renderer needs nothing of the reader itself.
#include <cstdint>

#include "geometry/vector.h"

namespace virda {

struct EntityAttributes {
    uint16_t entity_colour = 0;  // display colour (virdaadi: AutoCAD number)
    uint8_t entity_linetype = 0;
    double entity_elevation = 0;
    double entity_thickness = 0;
    uint8_t has_thickness = 0;
    Vector3 entity_extrusion;
    uint8_t has_extrusion = 0;
};

extern EntityAttributes current_entity;

}  // namespace virda

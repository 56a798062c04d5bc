#pragma once
// The entity half of the DXF export: each entity the walk hands over, decoded from its body
// and written with its layer, colour, linetype, thickness and extrusion.
#include <cstdint>
#include <string>
#include <vector>

#include "dwg/entity_walk.h"
#include "export/dxf_out.h"
#include "geometry/vector.h"

namespace virda {

// The names entities refer to, by the indexes they carry, as the tables are written.
struct DxfNames {
    std::vector<std::string> layers, linetypes, styles, blocks;
};

// Where the entities of the walk go, and what of a sequence (a polyline's vertices, an
// insert's attributes) is open.
struct DxfEntityTarget {
    DxfOut* out = nullptr;
    const DxfNames* names = nullptr;
    enum class Open : uint8_t { none, polyline, mesh, polyline_3d, attributes } open = Open::none;
    uint16_t sequence_layer = 0;
    bool have_base = false;  // a block definition's header came
    Vector3 base;            // its base point
};

// Writes one walked entity (the sink's work); the walk's record is read from its body.
void write_walked_entity(const WalkedEntity& w, DxfEntityTarget& target);
// A sequence whose end never came is closed, so that the file stays well formed.
void close_open_sequence(DxfEntityTarget& target);

}  // namespace virda

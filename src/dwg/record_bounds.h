#pragma once
// Whether a record read from the open drawing can be an entity, shared by the drawing walk
// and the tool's record count so that both stop at the same records.
#include <cstdint>

#include "dwg/drawing.h"
#include "dwg/entity_types.h"
#include "dwg/section_windows.h"

namespace virda {

// A record can be an entity when it holds at least its header and ends inside its section:
// at or before entities_end when it starts in the entity section, inside the file otherwise
// (block definitions and the extras).
inline bool record_plausible(uint32_t at, uint16_t length) {
    if (length < ENTITY_HEADER_SIZE) return false;
    const uint64_t next = uint64_t(at) + length;
    if (at < drawing.header.entities_end) return next <= drawing.header.entities_end;
    return next <= section.file_size;
}

}  // namespace virda

#pragma once
// The entity types of the walk that involve block definitions: the block header, the insert
// (singly or as a rectangular array), attribute definitions and attributes, and the
// dimension, drawn as the anonymous block that holds its graphics.
#include <cstdint>

#include "dwg/in_block.h"
#include "dwg/polylines.h"

namespace virda {

// What the walk knows of the entity whose body is being decoded.
struct EntityHeader {
    uint8_t type = 0;
    uint8_t flags = 0;  // bit 7 on an insert: attributes follow
    uint8_t opts = 0, opts2 = 0;
    uint16_t layer = 0;      // after a block's layer 0 took the inherited layer
    uint8_t own_colour = 0;  // a colour field that is present and not 0
    InBlock in_block = InBlock::no;
    int by_block_linetype = 0;
};

// The state one level of the walk keeps across its entities.
struct WalkLevel {
    uint8_t attributes_pending = 0;
    uint16_t attribute_layer = 0;
    PolylineState polyline;
};

// Deeper nesting than this (inserts of inserts ...) is not drawn: the insert at the limit
// draws nothing of its block.
inline constexpr int BLOCK_NESTING_LIMIT = 32;
// At most this many block copies for one insert or dimension of the walk's top level, its
// nested ones included: an array with huge counts ends there (a key ends it sooner).
inline constexpr uint32_t BLOCK_COPY_LIMIT = 262144;
// At most this many block copies in one walk of the drawing as a whole: about a second of
// drawing with small blocks, so that many huge arrays cannot hold the program for minutes.
// The walk stops there as it does at a key.
inline constexpr uint32_t WALK_COPY_LIMIT = 1048576;

struct BlockNesting {
    int depth = 0;                               // blocks being drawn now
    uint16_t drawing[BLOCK_NESTING_LIMIT] = {};  // their numbers, outermost first
    uint32_t copies_left = 0;                    // of the current top-level insert
    uint32_t walk_copies_left = 0;               // of the current walk as a whole
    uint32_t walk_copy_limit = WALK_COPY_LIMIT;  // tests may set a smaller one
    uint32_t refused = 0;  // inserts not drawn: a block within itself, too deep, no such block
    void reset() { *this = BlockNesting{}; }
};

extern BlockNesting block_nesting;

// Types 12 (block header), 14 (insert), 15 (attribute definition), 16 (attribute) and 23
// (dimension), after the common header.
void decode_block_entity(const EntityHeader& h, WalkLevel& level);

}  // namespace virda

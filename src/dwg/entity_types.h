#pragma once
// The type codes of the entity stream (the low seven bits of a record's first byte; bit 7
// marks an erased entity) and the size of the record header before each body.
#include <cstdint>

namespace virda {

constexpr uint32_t ENTITY_HEADER_SIZE = 8;
constexpr uint8_t ENTITY_ERASED = 0x80;

// Bits of the header's flags byte: which optional fields follow the header.
constexpr uint8_t FLAG_COLOUR = 0x01, FLAG_LINETYPE = 0x02, FLAG_ELEVATION = 0x04,
                  FLAG_THICKNESS = 0x08, FLAG_HANDLE = 0x20, FLAG_EXTRA_BYTE = 0x40;
// On an insert: attributes follow it, up to an end of sequence.
constexpr uint8_t INSERT_ATTRIBUTES_FOLLOW = 0x80;

enum EntityType : uint8_t {
    TYPE_LINE = 1,
    TYPE_POINT = 2,
    TYPE_CIRCLE = 3,
    TYPE_SHAPE = 4,
    TYPE_REPEAT = 5,
    TYPE_END_REPEAT = 6,
    TYPE_TEXT = 7,
    TYPE_ARC = 8,
    TYPE_TRACE = 9,
    TYPE_10 = 10,  // read as a solid: its layout is the trace's
    TYPE_SOLID = 11,
    TYPE_BLOCK = 12,
    TYPE_END_BLOCK = 13,
    TYPE_INSERT = 14,
    TYPE_ATTDEF = 15,
    TYPE_ATTRIB = 16,
    TYPE_END_SEQUENCE = 17,
    TYPE_JUMP = 18,
    TYPE_POLYLINE = 19,
    TYPE_VERTEX = 20,
    TYPE_LINE_3D = 21,
    TYPE_FACE_3D = 22,
    TYPE_DIMENSION = 23,
};

}  // namespace virda

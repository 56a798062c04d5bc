#include "dwg/blocks.h"

#include <new>

#include "dwg/drawing.h"
#include "dwg/entity_types.h"
#include "dwg/entity_walk.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "geometry/inserts.h"
#include "render/draw_ops.h"
#include "render/transforms.h"
#include "services/messages.h"

namespace virda {

BlockNesting block_nesting;

namespace {

// Where and how one copy of a block is drawn.
struct Placement {
    Vector3 at;  // world coordinates (an extrusion already applied)
    double x_scale = 1, y_scale = 1, z_scale = 1, rotation = 0;
    uint8_t extruded = 0;
    Vector3 extrusion;
};

// The block's definition when it may be drawn now: it exists, it is not already being drawn
// further out (a block within itself), the nesting is not too deep and copies remain.
// Returns 0 otherwise; such an insert draws nothing of its block.
int drawable_block(uint16_t number, uint32_t& definition) {
    BlockNesting& n = block_nesting;
    if (n.copies_left == 0 || n.walk_copies_left == 0) return 0;
    bool refuse = number >= tables.block_count || !tables.blocks || n.depth >= BLOCK_NESTING_LIMIT;
    for (int i = 0; !refuse && i < n.depth; ++i) refuse = n.drawing[i] == number;
    if (!refuse) {
        definition = tables.blocks[number].definition;
        refuse = definition < drawing.header.blocks_start;  // the offset wrapped round
    }
    if (refuse) {
        ++n.refused;
        return 0;
    }
    return 1;
}

// One copy: a frame for the placement, the block's entities walked inside it, the frame
// popped. Returns 0 when the walk is to stop (a key, or no copies left).
int draw_block_copy(uint16_t number, const Placement& p, uint16_t layer, uint16_t colour,
                    int by_block_linetype) {
    uint32_t definition = 0;
    // A refused block is refused for every copy of the insert alike: the array ends here.
    if (!drawable_block(number, definition)) return 0;
    BlockNesting& n = block_nesting;
    --n.copies_left;
    --n.walk_copies_left;
    push_insert(p.at.x, p.at.y, p.at.z, p.x_scale, p.y_scale, p.z_scale, p.rotation);
    if (p.extruded) extrude_top_insert(p.extrusion);
    n.drawing[n.depth++] = number;
    draw_entities(definition, InBlock::of_insert, layer, colour, by_block_linetype);
    --n.depth;
    pop_insert();
    return n.copies_left != 0 && n.walk_copies_left != 0 && !walk_interrupted();
}

// A point of the insert's own coordinate system (its extrusion, when it has one) in world
// coordinates.
Vector3 placed(double x, double y, double z) {
    if (current_entity.has_extrusion) entity_to_world(x, y, z);
    return {x, y, z};
}

void start_top_level_copies() {
    if (block_nesting.depth == 0) block_nesting.copies_left = BLOCK_COPY_LIMIT;
}

void decode_block_header(const EntityHeader& h) {
    const double bx = stream_f64();
    const double by = stream_f64();
    // Only a block being drawn has a frame to move; among the drawing's own entities the
    // header means nothing (and must not shift the texts that use the root frame).
    if (h.in_block == InBlock::no || !insert_top) return;
    InsertFrame& f = *insert_top;
    f.pivot = f.origin;
    f.origin.x -= bx;
    f.origin.y -= by;
    f.origin.z -= current_entity.entity_elevation;
}

void decode_insert(const EntityHeader& h, WalkLevel& level) {
    EntityAttributes& e = current_entity;
    if (h.flags & INSERT_ATTRIBUTES_FOLLOW) {
        level.attributes_pending = 1;
        level.attribute_layer = h.layer;
    }
    const uint16_t number = stream_u16();
    const double x = stream_f64();
    const double y = stream_f64();
    Placement p;
    if (h.opts & 0x01) p.x_scale = stream_f64();
    if (h.opts & 0x02) p.y_scale = stream_f64();
    if (h.opts & 0x04) p.rotation = stream_f64();
    if (h.opts & 0x08) p.z_scale = stream_f64();
    uint32_t columns = 1, rows = 1;
    double column_spacing = 0, row_spacing = 0;
    switch (h.opts >> 4) {
        case 0x5:
            columns = stream_u16();
            column_spacing = stream_f64();
            break;
        case 0xA:
            rows = stream_u16();
            row_spacing = stream_f64();
            break;
        case 0xF:
            columns = stream_u16();
            rows = stream_u16();
            column_spacing = stream_f64();
            row_spacing = stream_f64();
            break;
        default:
            break;
    }
    if (h.opts2 & 0x01) read_extrusion();
    // The nested walks overwrite the entity state: keep what every copy needs.
    const double z = e.entity_elevation;
    // Its own colour, marked as given: with dark vectors colour 7 is display colour 0, which
    // alone would read as no colour, and the block would keep its layers' colours.
    const uint16_t colour =
        h.own_colour ? static_cast<uint16_t>(e.entity_colour | INHERITED_COLOUR_SET) : 0;
    p.extruded = e.has_extrusion;
    p.extrusion = e.entity_extrusion;
    const uint8_t had_extrusion = e.has_extrusion;
    const Vector3 extrusion = e.entity_extrusion;

    // The insertion point goes through the extrusion; the spacings are then added to it as
    // they stand (in world coordinates), not turned by the insert's rotation or extrusion.
    const Vector3 at = placed(x, y, z);

    start_top_level_copies();
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            e.has_extrusion = had_extrusion;
            e.entity_extrusion = extrusion;
            p.at = {at.x + c * column_spacing, at.y + r * row_spacing, at.z};
            if (!draw_block_copy(number, p, h.layer, colour, h.by_block_linetype)) {
                r = rows;
                break;
            }
        }
    }
    e.has_extrusion = 0;
}

// A length-prefixed text, zero-terminated in memory of its own (out of memory is fatal).
char* read_text() {
    const uint16_t length = stream_u16();
    char* text = new (std::nothrow) char[size_t(length) + 1];
    if (!text) fatal_out_of_memory();
    read_stream(text, length);
    text[length] = 0;
    return text;
}

void decode_attribute(const EntityHeader& h, WalkLevel& level) {
    uint16_t layer = h.layer;
    if (level.attributes_pending && layer == 0) layer = level.attribute_layer;
    if (layer_at(layer).visible == 0) return;  // the walk steps over the body

    const double x = stream_f64();
    const double y = stream_f64();
    const double height = stream_f64();
    char* text = nullptr;
    const int texts = h.type == TYPE_ATTDEF ? 3 : 1;
    for (int i = 0; i < texts; ++i) {
        delete[] text;
        text = read_text();  // the last one read is the one drawn
    }
    if (h.type == TYPE_ATTRIB) skip_stream(stream_u16());
    const uint8_t attribute_flags = stream_u8();
    double rotation = 0, width_factor = 1;
    uint8_t style = 0, generation = 0;
    if (h.opts & 0x01) stream_u8();  // field length
    if (h.opts & 0x02) rotation = stream_f64();
    if (h.opts & 0x04) width_factor = stream_f64();
    if (h.opts & 0x08) stream_f64();  // obliquing
    if (h.opts & 0x10) style = checked_style(stream_u8());
    if (h.opts & 0x20) generation = stream_u8();

    // Attribute definitions belong to the block they define: drawn only when they lie among
    // the drawing's own entities.
    const bool drawn =
        h.type == TYPE_ATTRIB ? !(attribute_flags & 0x01) : h.in_block == InBlock::no;
    if (drawn && draw_ops.draw_text) {
        const EntityAttributes& e = current_entity;
        draw_ops.draw_text(static_cast<int16_t>(e.entity_colour), x, y, e.entity_elevation, height,
                           text, rotation, width_factor, generation, style);
    }
    delete[] text;
    if (h.opts & 0xC0) {
        stream_u8();  // justification
        stream_f64();
        stream_f64();  // alignment point
    }
}

void decode_dimension(const EntityHeader& h) {
    EntityAttributes& e = current_entity;
    const uint16_t number = stream_u16();
    skip_stream(drawing.is_r10 ? 40 : 32);
    double x = 0, y = 0;
    Placement p;
    if (h.opts & 0x01) {
        x = stream_f64();
        y = stream_f64();
    }
    if (h.opts & 0x02) stream_u8();
    if (h.opts & 0x04) skip_stream(stream_u16());  // the dimension text
    for (int bit = 3; bit <= 6; ++bit)
        if (h.opts >> bit & 1) skip_stream(24);
    if (h.opts & 0x80) stream_f64();
    if (h.opts2 & 0x01) stream_f64();
    if (h.opts2 & 0x02) p.x_scale = stream_f64();
    if (h.opts2 & 0x04) p.y_scale = stream_f64();
    if (h.opts2 & 0x08) p.z_scale = stream_f64();
    if (h.opts2 & 0x20) stream_f64();
    if (h.opts2 & 0x40) read_extrusion();
    p.at = placed(x, y, e.entity_elevation);
    p.extruded = e.has_extrusion;
    p.extrusion = e.entity_extrusion;
    start_top_level_copies();
    // The dimension's own colour and linetype are not passed on: its block has its own.
    draw_block_copy(number, p, h.layer, 0, 0);
    e.has_extrusion = 0;
}

}  // namespace

void decode_block_entity(const EntityHeader& h, WalkLevel& level) {
    switch (h.type) {
        case TYPE_BLOCK:
            decode_block_header(h);
            break;
        case TYPE_INSERT:
            decode_insert(h, level);
            break;
        case TYPE_ATTDEF:
        case TYPE_ATTRIB:
            decode_attribute(h, level);
            break;
        case TYPE_DIMENSION:
            decode_dimension(h);
            break;
        default:
            break;
    }
}

}  // namespace virda

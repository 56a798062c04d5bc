#include "dwg/entity_walk.h"

#include <algorithm>
#include <memory>
#include <new>

#include "display/display_ops.h"
#include "display/drawing_screen.h"
#include "dwg/blocks.h"
#include "dwg/colours.h"
#include "dwg/drawing.h"
#include "dwg/entity_draw.h"
#include "dwg/entity_types.h"
#include "dwg/polylines.h"
#include "dwg/record_bounds.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "geometry/inserts.h"
#include "geometry/viewport.h"
#include "platform/bios.h"
#include "platform/little_endian.h"
#include "render/arcs.h"
#include "render/draw_ops.h"
#include "render/lines.h"
#include "render/text_draw.h"
#include "services/messages.h"

namespace virda {

EntityState entity_state;

namespace {

EntitySink entity_sink = nullptr;

constexpr uint8_t LINETYPE_BY_BLOCK = 255;
constexpr uint16_t LINETYPE_BY_LAYER = 0xFFFF;
constexpr uint8_t EXTRA_EXTENDED_DATA = 0x02, EXTRA_PAPER_SPACE = 0x04;

// "AC1009" entities with flags bit 6 carry one more byte right after the header. Its bit 1
// announces extended data (a 16-bit length and the bytes) before the colour; its bit 2 marks
// an entity of paper space, whose 16-bit viewport index follows the last optional field.
// Neither is used here: both spaces are drawn. 0 when the extended data overruns the record.
int read_extra_byte(uint16_t length, uint8_t& extra) {
    extra = stream_u8();
    if (!(extra & EXTRA_EXTENDED_DATA)) return 1;
    const uint32_t n = stream_u16();
    if (ENTITY_HEADER_SIZE + 3 + n > length) return 0;
    skip_stream(n);
    return 1;
}

// The entity's linetype field: one byte (255 by block), but a 16-bit word in "AC1009" and
// later drawings, where 0x7FFE stands for by block and 0x7FFF for by layer.
uint16_t read_entity_linetype() {
    if (!has_wide_layout()) return stream_u8();
    const uint16_t lt = stream_u16();
    if (lt == 0x7FFE) return LINETYPE_BY_BLOCK;
    if (lt == 0x7FFF) return LINETYPE_BY_LAYER;
    return lt;
}

// Types whose body is decoded only on a visible layer.
bool needs_visible_layer(uint8_t type) {
    return (type >= TYPE_LINE && type <= TYPE_SHAPE) || (type >= TYPE_TEXT && type <= TYPE_SOLID) ||
           type == TYPE_LINE_3D || type == TYPE_FACE_3D;
}

// One entity's decoding: the fields of its header the body rules look at.
struct Record {
    uint8_t type;
    uint8_t opts;
    uint8_t opts2;
    bool points_3d;
    InBlock in_block;
};

Vector3 read_point(const Record& r) {
    Vector3 p;
    p.x = stream_f64();
    p.y = stream_f64();
    p.z = r.points_3d ? stream_f64() : current_entity.entity_elevation;
    return p;
}

Vector3 read_point_2d() {
    Vector3 p;
    p.x = stream_f64();
    p.y = stream_f64();
    p.z = current_entity.entity_elevation;
    return p;
}

// A corner of a 3D line or face: its z by points_3d, or in older drawings by its opts bit.
Vector3 read_corner(const Record& r, int k) {
    Vector3 p = read_point_2d();
    if (r.points_3d || (!drawing.is_r10 && (r.opts >> k & 1))) p.z = stream_f64();
    return p;
}

void extrusion_if(bool present) {
    if (present) read_extrusion();
}

// Circles and arcs are computed in the entity's own coordinate system, so the extrusion is
// read before they are drawn.
void read_circle(const Record& r) {
    Vector3 c = read_point_2d();
    const double radius = stream_f64();
    extrusion_if(r.opts & 0x01);
    ArcGeometry circle{
        .cx = c.x, .cy = c.y, .radius = radius, .sweep = FULL_CIRCLE, .full_circle = true};
    draw_ops.draw_arc(static_cast<int16_t>(current_entity.entity_colour), circle,
                      inserts_apply(r.in_block), ArcReturn::none);
}

void read_arc(const Record& r) {
    Vector3 c = read_point_2d();
    const double radius = stream_f64();
    const double start = stream_f64();
    const double end = stream_f64();
    double s, sweep;
    arc_start_and_sweep(start, end, s, sweep);
    extrusion_if(r.opts & 0x01);
    ArcGeometry arc{.cx = c.x, .cy = c.y, .radius = radius, .start = s, .sweep = sweep};
    draw_ops.draw_arc(static_cast<int16_t>(current_entity.entity_colour), arc,
                      inserts_apply(r.in_block), ArcReturn::none);
}

void read_shape(const Record& r) {
    Vector3 at = read_point_2d();
    const double size = stream_f64();
    const char text[2] = {static_cast<char>(stream_u8()), 0};  // the shape number
    const double rotation = (r.opts & 0x01) ? stream_f64() : 0;
    const uint8_t style = checked_style(stream_u8());
    extrusion_if(r.opts & 0x10);
    // Shapes need the shape files: they are drawn only while the text slot reads them.
    if (draw_ops.draw_text != draw_text_shapes) return;
    draw_ops.draw_text(static_cast<int16_t>(current_entity.entity_colour), at.x, at.y, at.z, size,
                       text, rotation, 1, 0, style);
}

void read_text(const Record& r) {
    Vector3 at = read_point_2d();
    const double height = stream_f64();
    const uint16_t length = stream_u16();
    // Most texts are short: they stay on the stack, and only a long one takes the heap.
    char small[256];
    std::unique_ptr<char[]> large;
    char* text = small;
    if (length >= sizeof small) {
        large.reset(new (std::nothrow) char[length + 1u]);
        if (!large) fatal_out_of_memory();
        text = large.get();
    }
    read_stream(text, length);
    text[length] = 0;
    double rotation = 0, width_factor = 1;
    uint8_t style = 0, generation = 0;
    if (r.opts & 0x01) rotation = stream_f64();
    if (r.opts & 0x02) width_factor = stream_f64();
    if (r.opts & 0x04) stream_f64();  // obliquing, not used
    if (r.opts & 0x08) style = checked_style(stream_u8());
    if (r.opts & 0x10) generation = stream_u8();
    if (r.opts & 0x60) {
        stream_u8();  // justification and its alignment point, not used
        read_point_2d();
    }
    extrusion_if(r.opts & 0x80);
    draw_ops.draw_text(static_cast<int16_t>(current_entity.entity_colour), at.x, at.y, at.z, height,
                       text, rotation, width_factor, generation, style);
}

void decode_body(const Record& r) {
    const uint16_t colour = current_entity.entity_colour;
    switch (r.type) {
        case TYPE_LINE: {
            const Vector3 a = read_point(r);
            const Vector3 b = read_point(r);
            extrusion_if(r.opts & 0x01);
            draw_line_entity(colour, a, b, r.in_block);
            break;
        }
        case TYPE_POINT: {
            const Vector3 p = read_point(r);
            extrusion_if(r.opts & 0x01);
            draw_line_entity(colour, p, p, r.in_block);
            break;
        }
        case TYPE_CIRCLE:
            read_circle(r);
            break;
        case TYPE_SHAPE:
            read_shape(r);
            break;
        case TYPE_TEXT:
            read_text(r);
            break;
        case TYPE_ARC:
            read_arc(r);
            break;
        case TYPE_TRACE:
        case TYPE_10:
        case TYPE_SOLID: {
            Vector3 c[4];
            for (Vector3& p : c) p = read_point_2d();
            extrusion_if(r.opts & 0x01);
            draw_solid_entity(colour, c[0], c[1], c[2], c[3], r.in_block);
            break;
        }
        case TYPE_LINE_3D: {
            const Vector3 a = read_corner(r, 0);
            const Vector3 b = read_corner(r, 1);
            draw_line_entity(colour, a, b, r.in_block);
            break;
        }
        case TYPE_FACE_3D: {
            Vector3 c[4];
            for (int k = 0; k < 4; ++k) c[k] = read_corner(r, k);
            const uint8_t edges = (drawing.is_r10 && (r.opts & 0x01)) ? stream_u8() : 0;
            draw_face_entity(colour, c[0], c[1], c[2], c[3], edges, r.in_block);
            break;
        }
        default:
            // Block headers, inserts, attributes, dimensions and polylines: their records are
            // stepped over whole for now (the walk repositions at the next record).
            break;
    }
}

}  // namespace

void set_entity_sink(EntitySink sink) {
    entity_sink = sink;
}

bool walk_interrupted() {
    return !entity_state.measuring && bios::key_waiting();
}

int draw_entities(uint32_t start, InBlock in_block, uint16_t inherited_layer,
                  uint16_t inherited_colour, int by_block_linetype) {
    EntityAttributes& e = current_entity;
    // A walk that does not go round meets each record once, and a record is at least its
    // header long: more records than that means jumps that lead back.
    uint64_t budget = section.file_size / ENTITY_HEADER_SIZE + 2;
    uint32_t stop = drawing.header.entities_end;
    if (in_block == InBlock::no && block_nesting.depth == 0) {
        if (entity_state.part_stop) stop = entity_state.part_stop;
        budget -= std::min<uint64_t>(budget, entity_state.part_records_before);
    }
    WalkEnd end = WALK_SECTION_END;
    WalkLevel level;  // attributes and polyline of this nesting level
    // The last record's layer and its linetype, checked: records mostly share a layer, and
    // the tables stay as they are while a walk lasts.
    const LayerRecord* last_layer = nullptr;
    uint16_t last_layer_index = 0;
    uint8_t last_layer_linetype = 0;

    e.has_extrusion = 0;
    if (block_nesting.depth == 0) block_nesting.walk_copies_left = block_nesting.walk_copy_limit;
    seek_stream(start);
    for (;;) {
        const uint32_t at = section.position;
        if (at == drawing.header.entities_end || at == stop) {
            end = WALK_SECTION_END;
            break;
        }
        if (budget-- == 0) {
            end = WALK_TOO_LONG;
            break;
        }
        uint8_t h[ENTITY_HEADER_SIZE];
        read_stream(h, sizeof h);
        ++entity_state.records_read;
        const uint8_t type = h[0] & 0x7F;
        const uint8_t flags = h[1];
        const uint16_t length = le_u16(h + 2);
        uint16_t layer_index = le_u16(h + 4);
        Record r{type, h[6], h[7], false, in_block};

        if (type == TYPE_JUMP && !(h[0] & 0x80)) {
            // The target is the layer field with opts as its high byte; the record's own
            // length does not count.
            uint32_t target = le_u24(h + 4);
            if (r.opts2 & 0x80) target += drawing.header.extras_start;
            if (uint64_t(target) + ENTITY_HEADER_SIZE > section.file_size) {
                end = WALK_BAD_RECORD;
                break;
            }
            seek_stream(target);
            if (walk_interrupted()) {
                end = WALK_KEY;
                break;
            }
            continue;
        }
        if (!record_plausible(at, length)) {
            end = WALK_BAD_RECORD;
            break;
        }
        const uint32_t next = at + length;
        // Erased entities, and types this program does not know (a paper-space viewport, 24,
        // often comes first), are stepped over whole.
        if ((h[0] & 0x80) || type == 0 || type > TYPE_DIMENSION) {
            seek_stream(next);
            continue;
        }
        if (type == TYPE_END_BLOCK) {
            end = WALK_BLOCK_END;
            break;
        }

        e.entity_elevation = 0;
        if (in_block == InBlock::of_insert && layer_index == 0) layer_index = inherited_layer;
        if (!last_layer || layer_index != last_layer_index) {
            last_layer = &layer_at(layer_index);
            last_layer_index = layer_index;
            last_layer_linetype = checked_linetype(last_layer->linetype & 0xFF);
        }
        const LayerRecord& layer = *last_layer;
        e.entity_colour = (inherited_colour & INHERITED_COLOUR_SET)
                              ? static_cast<uint16_t>(inherited_colour & ~INHERITED_COLOUR_SET)
                              : layer.colour;
        e.entity_linetype = last_layer_linetype;

        uint8_t extra = 0;
        if ((flags & FLAG_EXTRA_BYTE) && has_wide_layout() && !read_extra_byte(length, extra)) {
            seek_stream(next);  // damaged: its fields cannot be found
            continue;
        }
        uint8_t own_colour = 0;
        int colour_field = -1, linetype_field = -1;
        if (flags & FLAG_COLOUR) {
            const uint8_t c = stream_u8();
            colour_field = c;
            own_colour = c != 0;
            if (c != 0)
                e.entity_colour = reader_colour(c);
            else if (in_block == InBlock::no)
                // By block, outside any block: the default pen, so that on a light
                // background (colour 7) the entity does not vanish into it.
                e.entity_colour = keeps_acad_colour_numbers() ? 7 : default_pen_colour();
        }
        if (flags & FLAG_LINETYPE) {
            const uint16_t lt = read_entity_linetype();
            linetype_field = lt;
            if (lt == LINETYPE_BY_LAYER) {
                // the layer's linetype, already in place
            } else if (lt != LINETYPE_BY_BLOCK) {
                e.entity_linetype = checked_linetype(lt);
            } else if (by_block_linetype) {
                e.entity_linetype = 0;
            } else if (type != TYPE_INSERT || in_block == InBlock::of_insert) {
                e.entity_linetype = checked_linetype(layer_at(inherited_layer).linetype & 0xFF);
            } else {
                e.entity_linetype = LINETYPE_BY_BLOCK;
                by_block_linetype = 1;  // for the rest of this insert
            }
        }
        if (flags & FLAG_ELEVATION) {
            r.points_3d = false;
            // Lines, points, 3D lines and faces of "AC1006" and later carry their own z instead.
            const uint8_t base = type % 20;
            if (!(drawing.is_r10 && (base == 1 || base == 2))) e.entity_elevation = stream_f64();
        } else {
            r.points_3d = drawing.is_r10 != 0;
        }
        if (flags & FLAG_THICKNESS) {
            e.entity_thickness = stream_f64();
            e.has_thickness = 1;
        } else {
            e.has_thickness = 0;
        }
        if (flags & FLAG_HANDLE) skip_stream(stream_u8());
        if (extra & EXTRA_PAPER_SPACE) stream_u16();  // the paper-space viewport index
        if (entity_sink) {
            const uint32_t body = section.position;
            entity_sink({type, flags, r.opts, r.opts2, le_u16(h + 4), colour_field, linetype_field,
                         r.points_3d, (flags & FLAG_ELEVATION) != 0, block_nesting.depth, at, body,
                         next});
            seek_stream(body);
        }

        display_ops.entity_pen(e.entity_colour);
        const EntityHeader header{type,        flags,      r.opts,   r.opts2,
                                  layer_index, own_colour, in_block, by_block_linetype};
        switch (type) {
            case TYPE_BLOCK:
            case TYPE_INSERT:
            case TYPE_ATTDEF:
            case TYPE_ATTRIB:
            case TYPE_DIMENSION:
                decode_block_entity(header, level);
                break;
            case TYPE_END_SEQUENCE:
            case TYPE_POLYLINE:
            case TYPE_VERTEX:
                decode_polyline_entity(header, level.polyline, level.attributes_pending);
                break;
            default:
                if (!needs_visible_layer(type) || layer.visible == 1) decode_body(r);
        }
        if (type == TYPE_INSERT && in_block != InBlock::of_insert) by_block_linetype = 0;
        // A polyline's extrusion holds for its vertices, up to the end of the sequence.
        if (type != TYPE_POLYLINE && type != TYPE_VERTEX) e.has_extrusion = 0;

        if (section.position != next) seek_stream(next);
        // The last copy allowed is drawn whole; the walk ends with the insert that drew it.
        if (block_nesting.depth == 0 && block_nesting.walk_copies_left == 0) {
            end = WALK_COPIES_SPENT;
            break;
        }
        if (walk_interrupted()) {
            end = WALK_KEY;
            break;
        }
    }
    finish_open_polyline(level.polyline, level.polyline.last_colour, in_block);
    display_ops.entity_pen(default_pen_colour());
    entity_state.walk_end = end;
    return end == WALK_SECTION_END || end == WALK_BLOCK_END;
}

int walk_drawing() {
    return walk_drawing_part(drawing.header.entities_start, 0, 0);
}

int walk_drawing_part(uint32_t start, uint32_t stop, uint32_t records_before) {
    free_inserts();
    reset_inserts();
    prepare_linetypes();
    entity_state.part_stop = stop;
    entity_state.part_records_before = records_before;
    const int drawn = draw_entities(start, InBlock::no, 0, 0, 0);
    entity_state.part_stop = entity_state.part_records_before = 0;
    return drawn;
}

void clear_drawing_viewport() {
    clear_viewport(viewport_now(), default_pen_colour() == 0 ? 7 : 0);
}

int draw_viewport_drawing() {
    clear_drawing_viewport();
    return walk_drawing();
}

}  // namespace virda

/*
 * Builds DWG drawings in memory for the tests, in the layouts of four version ranges that the
 * constructor tells apart. The entity methods turn their arguments into optional fields, a body
 * and the flag bits that announce them, and queue the entity in the main section, the open block
 * or the extras. build() then makes two passes: the first gives tables and entities their offsets,
 * the second writes the bytes in the same order, resolves jumps and lays the patches on top. Both
 * passes must agree on sizes and order, or the stored offsets point at the wrong bytes.
 */
#include "support/dwg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "dwg/entity_types.h"

namespace virda::test {

void put_u8(std::vector<uint8_t>& b, uint8_t v) {
    b.push_back(v);
}
// Low byte first, whatever the host's own order: 0x1234 is written as 34 12.
void put_u16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put_u32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// The bits are copied into an integer and written low byte first, so the file does not depend on
// the byte order of the host.
void put_f64(std::vector<uint8_t>& b, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(u >> (8 * i)));
}
// A length word and then the characters, with no terminator. The length must fit 16 bits.
void put_text(std::vector<uint8_t>& b, const std::string& s) {
    put_u16(b, uint16_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
// Shorter text is filled up with zeros and longer text is cut. Text that fills the whole width has
// no zero after it.
void put_fixed(std::vector<uint8_t>& b, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}

// The readers do not check the range: the caller must make sure that the last byte of the value
// lies inside the vector.
uint16_t get_u16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}
uint32_t get_u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}
// Starts at the highest byte and shifts down to the lowest, undoing put_f64.
double get_f64(const std::vector<uint8_t>& b, size_t at) {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | b[at + i];
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// Replaces an existing file. The directory must exist already, as opening the stream creates none;
// a failed open or write gives 0.
int write_host_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return 0;
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return f.good() ? 1 : 0;
}

namespace {

void put_xy(std::vector<uint8_t>& b, Vec3 p) {
    put_f64(b, p.x);
    put_f64(b, p.y);
}
void put_xyz(std::vector<uint8_t>& b, Vec3 p) {
    put_xy(b, p);
    put_f64(b, p.z);
}
// Overwrites bytes in place and first grows the file with zeros when the range reaches past its
// end.
void set_at(std::vector<uint8_t>& file, uint32_t at, const std::vector<uint8_t>& bytes) {
    if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), 0);
    std::memcpy(file.data() + at, bytes.data(), bytes.size());
}

}  // namespace

DwgWriter::DwgWriter(std::string v) : version(std::move(v)) {
    // The version is cut or blank-padded to the six bytes it takes at the start of the file. The
    // comparisons below are by text, which sorts correctly because the names differ in their
    // digits alone: "AC1003" comes before "AC1004".
    version.resize(6, ' ');
    // Header sizes and record sizes as AutoCAD itself wrote them for each version.
    if (version < "AC1004") {
        entities_start = 981;
        block_record_size = 38, layer_record_size = 38, style_record_size = 194,
        linetype_record_size = 188, view_record_size = 92;
    } else if (version < "AC1006") {
        entities_start = 1007;
        block_record_size = 37, layer_record_size = 37, style_record_size = 194,
        linetype_record_size = 187, view_record_size = 91;
    } else if (version < "AC1009") {
        entities_start = 1298;
        block_record_size = 37, layer_record_size = 37, style_record_size = 194,
        linetype_record_size = 187, view_record_size = 149;
    } else {
        entities_start = 1743;
        // The fields written by build() must fit these sizes, since records are cut or zero-filled
        // to them. A layer here takes 1 + 32 + 2 + 2 + 2 = 39 bytes of its 41.
        block_record_size = 45, layer_record_size = 41, style_record_size = 198,
        linetype_record_size = 191, view_record_size = 153;
    }
    // Entry 0 of each of these three tables is filled from the start, so the first layer, linetype
    // or style that a test adds gets index 1.
    layers.push_back({"0", 7, 0, 0});
    linetypes.push_back({"CONTINUOUS", "Solid line", {}, 0.0, 0, 0, 'A'});
    styles.push_back({"STANDARD", "txt", 0, 1, 0, 0, 0.2, 0});
}

// Returns the position in the layer table, which is the number entities carry in their layer
// field.
uint16_t DwgWriter::add_layer(const std::string& name, int16_t colour, uint16_t linetype,
                              uint8_t flags) {
    layers.push_back({name, colour, linetype, flags});
    return uint16_t(layers.size() - 1);
}

uint16_t DwgWriter::add_linetype(const std::string& name, std::vector<double> dashes,
                                 const std::string& description) {
    LinetypeSpec lt;
    lt.name = name;
    lt.description = description;
    lt.dashes = std::move(dashes);
    linetypes.push_back(lt);
    return uint16_t(linetypes.size() - 1);
}

uint16_t DwgWriter::add_style(const std::string& name, const std::string& font_file, double height,
                              double width_factor) {
    StyleSpec s;
    s.name = name;
    s.font_file = font_file;
    s.height = height;
    s.width_factor = width_factor;
    styles.push_back(s);
    return uint16_t(styles.size() - 1);
}

// An open block takes precedence over the extras, so a block begun between begin_extras() and
// end_extras() still collects its own entities.
std::deque<Entity>& DwgWriter::target() {
    if (open_block_ >= 0) return blocks[size_t(open_block_)].entities;
    if (in_extras_) return extras;
    return entities;
}

uint16_t DwgWriter::begin_block(const std::string& name, Vec3 base, uint8_t flags) {
    BlockSpec b;
    b.name = name;
    b.flags = flags;
    blocks.push_back(b);
    // Set before the opening entity is added, so that this entity becomes the first one in the
    // block's own list.
    open_block_ = int(blocks.size() - 1);
    Props p;
    // The base point is written as x and y; a height other than zero travels as the elevation of
    // the opening entity.
    if (base.z != 0) p.elevation = base.z;
    Entity e = make(TYPE_BLOCK, p);
    put_xy(e.body, base);
    add(std::move(e));
    return uint16_t(open_block_);
}

void DwgWriter::end_block() {
    // The end marker has to be added while the block is still open, otherwise it would land in the
    // main section or the extras.
    add(make(TYPE_END_BLOCK, {}));
    open_block_ = -1;
}

void DwgWriter::begin_extras() {
    in_extras_ = true;
}
void DwgWriter::end_extras() {
    in_extras_ = false;
}

// The reference lets a test set a label, the erased mark or a false length on the queued entity
// before build(). Appending to a deque leaves references to its other elements valid.
Entity& DwgWriter::add(Entity e) {
    auto& t = target();
    t.push_back(std::move(e));
    return t.back();
}

// Writes the fields that come before the body. They have a fixed order that does not follow the
// flag bits: the 0x40 byte comes first and the handle, 0x20, after the thickness. Moving one of
// these steps changes the format.
Entity DwgWriter::make(uint8_t type, const Props& p) {
    Entity e;
    e.type = type;
    e.layer = p.layer;
    if (p.extra || p.extended_data || p.paper_viewport) {
        e.flags |= 0x40;
        // Collects the caller's own bits and those for the two optional parts. With extended data
        // and a viewport but no extra bits it is 0x02 | 0x04 = 0x06. The viewport number itself
        // follows at the very end of the fields.
        put_u8(e.fields, uint8_t(p.extra.value_or(0) | (p.extended_data ? 0x02 : 0) |
                                 (p.paper_viewport ? 0x04 : 0)));
        if (p.extended_data) {
            put_u16(e.fields, uint16_t(p.extended_data->size()));
            e.fields.insert(e.fields.end(), p.extended_data->begin(), p.extended_data->end());
        }
    }
    if (p.colour) {
        e.flags |= 0x01;
        put_u8(e.fields, *p.colour);
    }
    if (p.linetype) {
        e.flags |= 0x02;
        // "AC1009" writes the linetype as a word, with 0x7FFE for by block.
        if (has_field_after_name())
            put_u16(e.fields, *p.linetype == 255 ? 0x7FFE : *p.linetype);
        else
            put_u8(e.fields, *p.linetype);
    }
    if (p.elevation) {
        e.flags |= 0x04;
        // AC1006 lines, points, 3D lines and faces carry their z in the points instead.
        bool no_field = is_r10() && (type % 20 == 1 || type % 20 == 2);
        // The flag remains set when no value is written, and the line, point and corner writers
        // then leave out z as well.
        if (!no_field) put_f64(e.fields, *p.elevation);
    }
    if (p.thickness) {
        e.flags |= 0x08;
        put_f64(e.fields, *p.thickness);
    }
    if (p.handle) {
        e.flags |= 0x20;
        put_u8(e.fields, uint8_t(p.handle->size()));
        e.fields.insert(e.fields.end(), p.handle->begin(), p.handle->end());
    }
    if (p.paper_viewport) put_u16(e.fields, *p.paper_viewport);
    return e;
}

namespace {
// Points of lines and points: 3D in AC1006+ drawings unless the elevation flag is set.
void put_point(std::vector<uint8_t>& b, Vec3 v, bool points_3d) {
    if (points_3d)
        put_xyz(b, v);
    else
        put_xy(b, v);
}
// Appends to the body, so it is called after the other body fields. The bit and the byte holding
// it differ between entities, hence the two parameters.
void put_extrusion(Entity& e, const Props& p, uint8_t& opts_byte, uint8_t bit) {
    if (!p.extrusion) return;
    opts_byte |= bit;
    put_xyz(e.body, *p.extrusion);
}
}  // namespace

Entity& DwgWriter::line(Vec3 a, Vec3 b, Props p) {
    Entity e = make(TYPE_LINE, p);
    // With 3D points the entity takes 8 + 48 = 56 bytes when it has no optional fields, with 2D
    // points 8 + 32 = 40. The reader tells the two apart by the elevation flag that make() set.
    bool p3 = is_r10() && !p.elevation;
    put_point(e.body, a, p3);
    put_point(e.body, b, p3);
    put_extrusion(e, p, e.opts, 0x01);
    return add(std::move(e));
}

Entity& DwgWriter::point(Vec3 at, Props p) {
    Entity e = make(TYPE_POINT, p);
    put_point(e.body, at, is_r10() && !p.elevation);
    put_extrusion(e, p, e.opts, 0x01);
    return add(std::move(e));
}

Entity& DwgWriter::circle(Vec3 centre, double radius, Props p) {
    Entity e = make(TYPE_CIRCLE, p);
    // The z of the centre is not written; a height has to be given as the elevation in the
    // properties.
    put_xy(e.body, centre);
    put_f64(e.body, radius);
    put_extrusion(e, p, e.opts, 0x01);
    return add(std::move(e));
}

Entity& DwgWriter::arc(Vec3 centre, double radius, double start_rad, double end_rad, Props p) {
    Entity e = make(TYPE_ARC, p);
    put_xy(e.body, centre);
    put_f64(e.body, radius);
    put_f64(e.body, start_rad);
    put_f64(e.body, end_rad);
    put_extrusion(e, p, e.opts, 0x01);
    return add(std::move(e));
}

Entity& DwgWriter::shape(Vec3 at, double size, uint8_t number, std::optional<double> rotation,
                         uint8_t style, Props p) {
    Entity e = make(TYPE_SHAPE, p);
    put_xy(e.body, at);
    put_f64(e.body, size);
    put_u8(e.body, number);
    // The rotation sits between the number and the style, so the place of the style byte depends
    // on this bit.
    if (rotation) {
        e.opts |= 0x01;
        put_f64(e.body, *rotation);
    }
    put_u8(e.body, style);
    put_extrusion(e, p, e.opts, 0x10);
    return add(std::move(e));
}

Entity& DwgWriter::text(Vec3 at, double height, const std::string& s, TextOptions o, Props p) {
    Entity e = make(TYPE_TEXT, p);
    put_xy(e.body, at);
    put_f64(e.body, height);
    put_text(e.body, s);
    // The optional values follow in the order of their bits, lowest first, and a value is present
    // exactly when its bit is set. The bit and the write therefore belong on one line.
    if (o.rotation) e.opts |= 0x01, put_f64(e.body, *o.rotation);
    if (o.width_factor) e.opts |= 0x02, put_f64(e.body, *o.width_factor);
    if (o.oblique) e.opts |= 0x04, put_f64(e.body, *o.oblique);
    if (o.style) e.opts |= 0x08, put_u8(e.body, *o.style);
    if (o.generation) e.opts |= 0x10, put_u8(e.body, *o.generation);
    // One bit covers both the justification byte and the alignment point.
    if (o.justification) {
        e.opts |= 0x20;
        put_u8(e.body, *o.justification);
        put_xy(e.body, o.alignment);
    }
    put_extrusion(e, p, e.opts, 0x80);
    return add(std::move(e));
}

Entity& DwgWriter::trace(Vec3 c1, Vec3 c2, Vec3 c3, Vec3 c4, Props p) {
    Entity e = make(TYPE_TRACE, p);
    for (Vec3 c : {c1, c2, c3, c4}) put_xy(e.body, c);
    put_extrusion(e, p, e.opts, 0x01);
    return add(std::move(e));
}

Entity& DwgWriter::solid(Vec3 c1, Vec3 c2, Vec3 c3, Vec3 c4, Props p) {
    Entity e = make(TYPE_SOLID, p);
    for (Vec3 c : {c1, c2, c3, c4}) put_xy(e.body, c);
    put_extrusion(e, p, e.opts, 0x01);
    return add(std::move(e));
}

namespace {
// Corners of 3D lines and faces: AC1006+ by the elevation flag, older drawings by an opts
// bit per corner, set here when the corner's z differs from the elevation.
void put_corners(Entity& e, std::initializer_list<Vec3> cs, bool r10, const Props& p) {
    double elev = p.elevation.value_or(0.0);
    int k = 0;
    for (Vec3 c : cs) {
        put_xy(e.body, c);
        if (r10) {
            if (!p.elevation) put_f64(e.body, c.z);
        } else if (c.z != elev) {
            // Bit k belongs to corner k, counted from 0. With elevation 0, a third corner at z = 5
            // sets 1 << 2 = 0x04 and adds its z right after its x and y.
            e.opts |= uint8_t(1u << k);
            put_f64(e.body, c.z);
        }
        ++k;
    }
}
}  // namespace

Entity& DwgWriter::line3d(Vec3 a, Vec3 b, Props p) {
    Entity e = make(TYPE_LINE_3D, p);
    put_corners(e, {a, b}, is_r10(), p);
    return add(std::move(e));
}

Entity& DwgWriter::face3d(Vec3 c1, Vec3 c2, Vec3 c3, Vec3 c4,
                          std::optional<uint8_t> invisible_edges, Props p) {
    Entity e = make(TYPE_FACE_3D, p);
    put_corners(e, {c1, c2, c3, c4}, is_r10(), p);
    // Older drawings use bit 0x01 for the z of the first corner, so there the edge byte is left
    // out even when the caller gives one.
    if (invisible_edges && is_r10()) {
        e.opts |= 0x01;
        put_u8(e.body, *invisible_edges);
    }
    return add(std::move(e));
}

Entity& DwgWriter::insert(uint16_t block, Vec3 at, InsertOptions o, Props p) {
    Entity e = make(TYPE_INSERT, p);
    if (o.attributes_follow) e.flags |= 0x80;
    put_u16(e.body, block);
    put_xy(e.body, at);
    if (o.x_scale) e.opts |= 0x01, put_f64(e.body, *o.x_scale);
    if (o.y_scale) e.opts |= 0x02, put_f64(e.body, *o.y_scale);
    if (o.rotation) e.opts |= 0x04, put_f64(e.body, *o.rotation);
    if (o.z_scale) e.opts |= 0x08, put_f64(e.body, *o.z_scale);
    // The array bits are 0x10 for the column count, 0x20 for the row count, 0x40 for the column
    // spacing and 0x80 for the row spacing. Columns alone give 0x50, rows alone 0xA0 and both
    // 0xF0. Counts of 0 or 1 write nothing, and neither does their spacing.
    if (o.columns > 1 && o.rows > 1) {
        e.opts |= 0xF0;
        put_u16(e.body, o.columns);
        put_u16(e.body, o.rows);
        put_f64(e.body, o.column_spacing);
        put_f64(e.body, o.row_spacing);
    } else if (o.columns > 1) {
        e.opts |= 0x50;
        put_u16(e.body, o.columns);
        put_f64(e.body, o.column_spacing);
    } else if (o.rows > 1) {
        e.opts |= 0xA0;
        put_u16(e.body, o.rows);
        put_f64(e.body, o.row_spacing);
    }
    // The eight bits of the first option byte are all taken, so the extrusion is announced in the
    // second.
    put_extrusion(e, p, e.opts2, 0x01);
    return add(std::move(e));
}

namespace {
// Follows the pattern of text(), but the field length occupies bit 0x01 and moves the other bits
// up by one. The attribute flags have no bit, as they are present in each attribute.
void put_attrib_options(Entity& e, const AttribOptions& o) {
    put_u8(e.body, o.attribute_flags);
    if (o.field_length) e.opts |= 0x01, put_u8(e.body, *o.field_length);
    if (o.rotation) e.opts |= 0x02, put_f64(e.body, *o.rotation);
    if (o.width_factor) e.opts |= 0x04, put_f64(e.body, *o.width_factor);
    if (o.oblique) e.opts |= 0x08, put_f64(e.body, *o.oblique);
    if (o.style) e.opts |= 0x10, put_u8(e.body, *o.style);
    if (o.generation) e.opts |= 0x20, put_u8(e.body, *o.generation);
    if (o.justification) {
        e.opts |= 0x40;
        put_u8(e.body, *o.justification);
        put_xy(e.body, o.alignment);
    }
}
}  // namespace

Entity& DwgWriter::attdef(Vec3 at, double height, const std::string& value,
                          const std::string& prompt, const std::string& tag, AttribOptions o,
                          Props p) {
    Entity e = make(TYPE_ATTDEF, p);
    put_xy(e.body, at);
    put_f64(e.body, height);
    put_text(e.body, value);
    // The prompt stands between value and tag here, whereas attrib() goes straight from value to
    // tag.
    put_text(e.body, prompt);
    put_text(e.body, tag);
    put_attrib_options(e, o);
    return add(std::move(e));
}

Entity& DwgWriter::attrib(Vec3 at, double height, const std::string& value, const std::string& tag,
                          AttribOptions o, Props p) {
    Entity e = make(TYPE_ATTRIB, p);
    put_xy(e.body, at);
    put_f64(e.body, height);
    put_text(e.body, value);
    put_text(e.body, tag);
    put_attrib_options(e, o);
    return add(std::move(e));
}

Entity& DwgWriter::polyline(PolylineOptions o, Props p) {
    Entity e = make(TYPE_POLYLINE, p);
    if (o.flags) e.opts |= 0x01, put_u8(e.body, *o.flags);
    if (o.start_width) e.opts |= 0x02, put_f64(e.body, *o.start_width);
    if (o.end_width) e.opts |= 0x04, put_f64(e.body, *o.end_width);
    // The extrusion comes before the mesh counts in this entity, so it is written in place and not
    // through put_extrusion() at the end.
    if (p.extrusion) e.opts |= 0x08, put_xyz(e.body, *p.extrusion);
    // A single bit announces both counts, so giving one of them writes the other as 0.
    if (o.m_count || o.n_count) {
        e.opts |= 0x10;
        put_u16(e.body, o.m_count.value_or(0));
        put_u16(e.body, o.n_count.value_or(0));
    }
    if (o.curve_type) e.opts2 |= 0x01, put_u16(e.body, *o.curve_type);
    return add(std::move(e));
}

Entity& DwgWriter::vertex(Vec3 at, VertexOptions o, Props p) {
    Entity e = make(TYPE_VERTEX, p);
    put_xy(e.body, at);
    // A mesh vertex carries its flags and nothing else; widths, bulge and tangent in the options
    // are ignored.
    if (o.mesh) {
        if (o.flags) e.opts |= 0x08, put_u8(e.body, *o.flags);
    } else {
        if (o.start_width) e.opts |= 0x01, put_f64(e.body, *o.start_width);
        if (o.end_width) e.opts |= 0x02, put_f64(e.body, *o.end_width);
        if (o.bulge) e.opts |= 0x04, put_f64(e.body, *o.bulge);
        if (o.flags) e.opts |= 0x08, put_u8(e.body, *o.flags);
        if (o.tangent) e.opts |= 0x10, put_f64(e.body, *o.tangent);
    }
    return add(std::move(e));
}

Entity& DwgWriter::end_sequence(Props p) {
    Entity e = make(TYPE_END_SEQUENCE, p);
    put_u32(e.body, 0);
    return add(std::move(e));
}

void DwgWriter::polyline_with(const std::vector<PolyVertex>& vs, PolylineOptions o, Props p) {
    polyline(o, p);
    Props vp = p;
    // The extrusion belongs to the polyline entity. The vertices and the end marker share its
    // other properties, such as layer and colour.
    vp.extrusion.reset();
    for (const PolyVertex& v : vs) {
        VertexOptions vo;
        vo.start_width = v.start_width;
        vo.end_width = v.end_width;
        // A straight segment leaves the bulge out instead of storing a zero.
        if (v.bulge != 0) vo.bulge = v.bulge;
        vertex({v.x, v.y, 0}, vo, vp);
    }
    end_sequence(vp);
}

Entity& DwgWriter::dimension(uint16_t block, DimensionOptions o, Props p) {
    Entity e = make(TYPE_DIMENSION, p);
    put_u16(e.body, block);
    // A block of zeros, 40 or 32 bytes by version, keeps the optional fields at their right
    // distance from the start of the body.
    e.body.resize(e.body.size() + (is_r10() ? 40 : 32), 0);
    if (o.insertion) e.opts |= 0x01, put_xy(e.body, *o.insertion);
    if (o.text) e.opts |= 0x04, put_text(e.body, *o.text);
    if (o.x_scale) e.opts2 |= 0x02, put_f64(e.body, *o.x_scale);
    if (o.y_scale) e.opts2 |= 0x04, put_f64(e.body, *o.y_scale);
    if (o.z_scale) e.opts2 |= 0x08, put_f64(e.body, *o.z_scale);
    put_extrusion(e, p, e.opts2, 0x40);
    return add(std::move(e));
}

// Stores the label alone, since offsets are unknown until build() has placed the entities. The
// label may therefore belong to an entity that is added later.
Entity& DwgWriter::jump_to(const std::string& label, bool relative) {
    Entity e;
    e.type = TYPE_JUMP;
    e.jump_label = label;
    e.resolve_jump = true;
    e.jump_relative = relative;
    return add(std::move(e));
}

// The offset is stored as given. For a relative jump the caller must already count from the start
// of the extras, as build() subtracts nothing here.
Entity& DwgWriter::jump_to_offset(uint32_t target, bool relative) {
    Entity e;
    e.type = TYPE_JUMP;
    e.jump_offset = target;
    e.resolve_jump = true;
    e.jump_relative = relative;
    return add(std::move(e));
}

// Takes the body and flags unchecked, so a test can write entities that the other methods would
// not produce. Fields announced by the flags must be part of the body.
Entity& DwgWriter::raw(uint8_t type, std::vector<uint8_t> body, uint8_t flags, uint16_t layer) {
    Entity e;
    e.type = type;
    e.flags = flags;
    e.layer = layer;
    e.body = std::move(body);
    return add(std::move(e));
}

// Kept until the end of build() and applied in the order given, so a later patch wins where two
// overlap. Offsets count from the start of the file.
void DwgWriter::patch(uint32_t offset, std::vector<uint8_t> bytes) {
    patches_.emplace_back(offset, std::move(bytes));
}
void DwgWriter::patch_u16(uint32_t offset, uint16_t v) {
    std::vector<uint8_t> b;
    put_u16(b, v);
    patch(offset, b);
}
void DwgWriter::patch_u32(uint32_t offset, uint32_t v) {
    std::vector<uint8_t> b;
    put_u32(b, v);
    patch(offset, b);
}
void DwgWriter::patch_f64(uint32_t offset, double v) {
    std::vector<uint8_t> b;
    put_f64(b, v);
    patch(offset, b);
}

// Gives useful answers after build() has filled the labels. An unknown label gives 0, and of two
// equal labels the one placed first wins.
uint32_t DwgWriter::offset_of(const std::string& label) const {
    for (const auto& [name, at] : labels_)
        if (name == label) return at;
    return 0;
}

namespace {
// The 8 bytes are type, flags, a length word, a layer word and two option bytes. The sum must
// match what encode_entity() writes, because the first pass places entities by it.
uint32_t entity_size(const Entity& e) {
    return uint32_t(8 + e.fields.size() + e.body.size());
}

void encode_entity(std::vector<uint8_t>& out, const Entity& e) {
    put_u8(out, uint8_t((e.type & ~ENTITY_ERASED) | (e.erased ? ENTITY_ERASED : 0)));
    put_u8(out, e.flags);
    // A length set by the test replaces the stored number alone; the entity still takes its real
    // size in the file, so the offsets after it stay right.
    put_u16(out, e.length ? *e.length : uint16_t(entity_size(e)));
    put_u16(out, e.layer);
    put_u8(out, e.opts);
    put_u8(out, e.opts2);
    out.insert(out.end(), e.fields.begin(), e.fields.end());
    out.insert(out.end(), e.body.begin(), e.body.end());
}
}  // namespace

std::vector<uint8_t> DwgWriter::build() {
    Layout& L = layout;
    // Layout and labels start afresh, so build() can be called again after entities were added.
    L = Layout{};
    labels_.clear();

    // Pass 1: positions.
    auto place = [&](std::deque<Entity>& list, uint32_t pos) {
        for (const Entity& e : list) {
            // The label is tied to the offset of the entity's first byte, before its size is
            // added.
            if (!e.label.empty()) labels_.emplace_back(e.label, pos);
            pos += entity_size(e);
        }
        return pos;
    };
    uint32_t pos = entities_start;
    L.entities_start = pos;
    pos = place(entities, pos);
    L.entities_end = pos;

    size_t lt_size = linetype_record_size;
    for (const LinetypeSpec& lt : linetypes)
        lt_size = std::max(lt_size, (has_field_after_name() ? 93 : 91) + 8 * lt.dashes.size());

    pos += table_gap;
    L.block_table = pos;
    pos += uint32_t(blocks.size()) * block_record_size + table_gap;
    L.layer_table = pos;
    pos += uint32_t(layers.size()) * layer_record_size + table_gap;
    L.style_table = pos;
    pos += uint32_t(styles.size()) * style_record_size + table_gap;
    L.linetype_table = pos;
    pos += uint32_t(linetypes.size() * lt_size) + table_gap;
    L.view_table = pos;
    pos += uint32_t(view_records.size()) * view_record_size + table_gap;
    L.blocks_start = pos;
    for (BlockSpec& b : blocks) {
        // Remembered for the block table, which lies ahead of the definitions and is written
        // before them.
        L.block_definitions.push_back(pos);
        pos = place(b.entities, pos);
    }
    L.extras_start = pos;
    pos = place(extras, pos);
    L.file_size = pos;
    labels_.emplace_back("entities_end", L.entities_end);
    labels_.emplace_back("blocks_start", L.blocks_start);
    labels_.emplace_back("extras_start", L.extras_start);

    // Pass 2: bytes.
    std::vector<uint8_t> out(entities_start, 0);
    std::memcpy(out.data(), version.data(), std::min<size_t>(6, out.size()));

    std::vector<uint8_t> h;
    put_u32(h, L.entities_start);
    put_u32(h, L.entities_end);
    put_u32(h, L.blocks_start);
    put_u32(h, 0);
    put_u32(h, L.extras_start);
    put_u32(h, 0);
    // A descriptor is 2 + 2 + 2 + 4 = 10 bytes. The first one lies after the six offsets, at 0x14
    // + 24 = 0x2C.
    auto descriptor = [&](uint16_t size, size_t count, uint32_t start) {
        put_u16(h, size);
        put_u16(h, uint16_t(count));
        put_u16(h, 0);
        put_u32(h, start);
    };
    descriptor(block_record_size, blocks.size(), L.block_table);
    descriptor(layer_record_size, layers.size(), L.layer_table);
    descriptor(style_record_size, styles.size(), L.style_table);
    descriptor(uint16_t(lt_size), linetypes.size(), L.linetype_table);
    descriptor(view_record_size, view_records.size(), L.view_table);
    h.resize(100, 0);
    set_at(out, 0x14, h);

    // Header variables, each only where it fits below the entity section.
    auto var = [&](uint32_t at, const std::vector<uint8_t>& b) {
        // The early headers are shorter. A variable past their end would make the output grow, and
        // the entities appended next would no longer stand at their planned offsets.
        if (at + b.size() <= entities_start) set_at(out, at, b);
    };
    auto vec = [](Vec3 v) {
        std::vector<uint8_t> b;
        put_xyz(b, v);
        return b;
    };
    auto dbl = [](double d) {
        std::vector<uint8_t> b;
        put_f64(b, d);
        return b;
    };
    auto two = [](uint32_t a, uint32_t c) {
        std::vector<uint8_t> b;
        put_u32(b, a);
        put_u32(b, c);
        return b;
    };
    namespace o = header_offset;
    var(o::EXT_MIN, vec(header.ext_min));
    var(o::EXT_MAX, vec(header.ext_max));
    var(o::VIEW_CENTRE, dbl(header.view_centre_x));
    var(o::VIEW_CENTRE + 8, dbl(header.view_centre_y));
    var(o::VIEW_HEIGHT, dbl(header.view_height));
    var(o::LTSCALE, dbl(header.ltscale));
    var(o::VIEW_ASPECT, dbl(header.view_aspect));
    var(o::VIEW_DIRECTION, vec(header.view_direction));
    var(o::DATE_CREATED, two(header.created_day, header.created_ms));
    var(o::DATE_UPDATED, two(header.updated_day, header.updated_ms));
    var(o::EDIT_DAYS, two(header.edit_days, header.edit_ms));
    if (is_r10()) var(o::VIEW_TARGET, vec(header.view_target));

    auto resolve = [&](Entity& e) {
        if (!e.resolve_jump) return;
        // An entity with a label takes its target from the first pass; one without takes the
        // number it was given.
        uint32_t t = e.jump_label.empty() ? e.jump_offset : offset_of(e.jump_label);
        if (!e.jump_label.empty() && e.jump_relative) t -= L.extras_start;
        // The 24-bit target is split over two header fields: 0x12345 puts 0x2345 into the layer
        // word and 0x01 into the first option byte. The entity keeps its size, so the planned
        // offsets still hold.
        e.layer = uint16_t(t);
        e.opts = uint8_t(t >> 16);
        if (e.jump_relative) e.opts2 |= 0x80;
    };
    auto emit = [&](std::deque<Entity>& list) {
        for (Entity& e : list) {
            resolve(e);
            encode_entity(out, e);
        }
    };
    emit(entities);

    // Fills the gap up to the planned offset with zeros, so that each table starts where its
    // descriptor says.
    auto pad = [&](uint32_t to) { out.resize(to, 0); };
    pad(L.block_table);
    for (size_t i = 0; i < blocks.size(); ++i) {
        std::vector<uint8_t> r;
        put_u8(r, blocks[i].flags);
        put_fixed(r, blocks[i].name, 32);
        if (has_field_after_name()) put_u16(r, 0xFFFF);
        // Counted from the start of the block section and stored in three bytes. A test can set
        // its own offset to point a block somewhere else.
        uint32_t off =
            blocks[i].offset ? *blocks[i].offset : L.block_definitions[i] - L.blocks_start;
        put_u16(r, uint16_t(off));
        put_u8(r, uint8_t(off >> 16));
        r.resize(block_record_size, 0);
        out.insert(out.end(), r.begin(), r.end());
    }
    pad(L.layer_table);
    for (const LayerSpec& l : layers) {
        std::vector<uint8_t> r;
        put_u8(r, l.flags);
        put_fixed(r, l.name, 32);
        if (has_field_after_name()) put_u16(r, 0xFFFF);
        // A negative colour is stored in two's complement: -7 becomes 0xFFF9.
        put_u16(r, uint16_t(l.colour));
        put_u16(r, l.linetype);
        r.resize(layer_record_size, 0);
        out.insert(out.end(), r.begin(), r.end());
    }
    pad(L.style_table);
    for (const StyleSpec& s : styles) {
        std::vector<uint8_t> r;
        put_u8(r, s.flags);
        put_fixed(r, s.name, 32);
        if (has_field_after_name()) put_u16(r, 0xFFFF);
        put_f64(r, s.height);
        put_f64(r, s.width_factor);
        put_f64(r, s.oblique);
        put_u8(r, s.generation);
        put_f64(r, s.last_height);
        put_fixed(r, s.font_file, 32);
        r.resize(style_record_size, 0);
        out.insert(out.end(), r.begin(), r.end());
    }
    pad(L.linetype_table);
    for (const LinetypeSpec& lt : linetypes) {
        std::vector<uint8_t> r;
        put_u8(r, lt.flags);
        put_fixed(r, lt.name, 32);
        if (has_field_after_name()) put_u16(r, 0xFFFF);
        put_fixed(r, lt.description, 48);
        put_u8(r, lt.alignment);
        // The count can be made to disagree with the dashes really written, and so can the pattern
        // length below.
        put_u8(r, lt.dash_count ? *lt.dash_count : uint8_t(lt.dashes.size()));
        double len = 0;
        // Gaps are negative, so absolute values are summed: dashes of 0.5 and -0.25 give a length
        // of 0.75.
        for (double d : lt.dashes) len += std::fabs(d);
        put_f64(r, lt.pattern_length ? *lt.pattern_length : len);
        for (double d : lt.dashes) put_f64(r, d);
        r.resize(lt_size, 0);
        out.insert(out.end(), r.begin(), r.end());
    }
    pad(L.view_table);
    for (const auto& v : view_records) {
        std::vector<uint8_t> r = v;
        // View records come as raw bytes from the test and are cut or zero-filled to the record
        // size.
        r.resize(view_record_size, 0);
        out.insert(out.end(), r.begin(), r.end());
    }
    pad(L.blocks_start);
    for (BlockSpec& b : blocks) emit(b.entities);
    emit(extras);

    // Done last, so a patch can override anything written above, and one past the end lengthens
    // the file.
    for (const auto& [at, bytes] : patches_) set_at(out, at, bytes);
    return out;
}

}  // namespace virda::test

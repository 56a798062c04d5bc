/*
 * Writes the entities that the walk meets as DXF groups. write_walked_entity takes one record at a
 * time, ends a sequence left open when the new type cannot belong to it, and lets a Decoder read
 * the record's fields from the shared section stream. The order of reads in a Decoder method is
 * therefore the layout of the record, while the groups may come out in another order. What
 * outlives a record is kept in DxfEntityTarget: the open sequence, its layer, and the base point
 * of a definition.
 */
#include "export/dxf_entities.h"

#include <numbers>

#include "dwg/drawing.h"
#include "dwg/entity_types.h"
#include "dwg/section_windows.h"
#include "render/entity_attributes.h"

namespace virda {

namespace {

// The drawing's angles are taken as radians and written as degrees: pi / 2 comes out as 90.
constexpr double DEGREES = 180.0 / std::numbers::pi;
constexpr int LINETYPE_BY_BLOCK = 255, LINETYPE_BY_LAYER = 0xFFFF;
constexpr uint8_t POLYLINE_3D = 0x08, POLYLINE_MESH = 0x10;
constexpr uint8_t VERTEX_OF_3D_POLYLINE = 0x20, VERTEX_OF_MESH = 0x40;

using Open = DxfEntityTarget::Open;

// A name by index; an index beyond the table takes the first entry, as the walk does.
const std::string& name_at(const std::vector<std::string>& names, uint32_t index,
                           const std::string& fallback) {
    if (index < names.size()) return names[index];
    return names.empty() ? fallback : names[0];
}

// Made for one record and used for one entity method, with the stream at the first field that the
// walk has not yet taken. Elevation and thickness are no longer in the stream then: they come from
// current_entity.
class Decoder {
  public:
    Decoder(const WalkedEntity& w, DxfEntityTarget& t) : w_(w), t_(t), out_(*t.out) {}

    double f64() { return stream_f64(); }
    uint8_t u8() { return stream_u8(); }
    uint16_t u16() { return stream_u16(); }
    // All n bytes are consumed even when the text ends earlier, so the next field is found in its
    // place: a count of 5 with "AB", a zero and two more bytes gives "AB" and moves the stream by
    // 7.
    std::string counted_text() {
        const uint16_t n = u16();
        std::string s(n, '\0');
        read_stream(s.data(), n);
        const size_t end = s.find('\0');
        if (end != std::string::npos) s.resize(end);
        return s;
    }
    // The record holds only x and y here; z is the elevation the walk found for the entity.
    Vector3 point_2d() {
        Vector3 p;
        p.x = f64();
        p.y = f64();
        p.z = current_entity.entity_elevation;
        return p;
    }
    Vector3 point() {
        Vector3 p = point_2d();
        if (w_.points_3d) p.z = f64();
        return p;
    }
    // A corner of a 3D line or face: its own z as the walk reads it.
    Vector3 corner(int k) {
        // Outside the is_r10 layout bit k of opts announces a z for corner k: with opts 5, corners
        // 0 and 2 read their own and corners 1 and 3 keep the elevation.
        Vector3 p = point_2d();
        if (w_.points_3d || (!drawing.is_r10 && (w_.opts >> k & 1))) p.z = f64();
        return p;
    }
    Vector3 vector3() {
        Vector3 v;
        v.x = f64();
        v.y = f64();
        v.z = f64();
        return v;
    }

    // The entity's start with the groups every kind has.
    void begin(const char* kind, uint16_t layer) {
        out_.text(0, kind);
        out_.text(8, name_at(t_.names->layers, layer, "0"));
        // A negative linetype, or the by-layer value, writes no group 6, which a DXF reader takes
        // as BYLAYER.
        if (w_.linetype == LINETYPE_BY_BLOCK) {
            out_.text(6, "BYBLOCK");
        } else if (w_.linetype >= 0 && w_.linetype != LINETYPE_BY_LAYER) {
            out_.text(
                6, name_at(t_.names->linetypes, static_cast<uint32_t>(w_.linetype), "CONTINUOUS"));
        }
        // A negative colour means none of its own, and the group is left out.
        if (w_.colour >= 0) out_.integer(62, w_.colour);
        if (current_entity.has_thickness) out_.real(39, current_entity.entity_thickness);
    }
    void begin(const char* kind) { begin(kind, w_.layer); }
    void extrusion_if(bool present) {
        // Reads 24 bytes from the stream, so the call has to stand where the extrusion lies in the
        // record, after the optional fields before it.
        if (present) out_.point(210, vector3());
    }
    const std::string& style(uint8_t index) { return name_at(t_.names->styles, index, "STANDARD"); }

    void line() {
        // Declarators are evaluated from left to right, so a is the first point in the stream.
        // Both are read before begin writes anything.
        const Vector3 a = point(), b = point();
        begin("LINE");
        out_.point(10, a);
        out_.point(11, b);
        extrusion_if(w_.opts & 0x01);
    }
    void point_entity() {
        const Vector3 p = point();
        begin("POINT");
        out_.point(10, p);
        extrusion_if(w_.opts & 0x01);
    }
    void circle_or_arc(bool arc) {
        const Vector3 c = point_2d();
        const double radius = f64();
        double start = 0, end = 0;
        // Only an arc has the two angles, between the radius and the extrusion; the comma keeps
        // start before end.
        if (arc) start = f64(), end = f64();
        begin(arc ? "ARC" : "CIRCLE");
        out_.point(10, c);
        out_.real(40, radius);
        if (arc) {
            out_.real(50, start * DEGREES);
            out_.real(51, end * DEGREES);
        }
        extrusion_if(w_.opts & 0x01);
    }
    void shape() {
        const Vector3 at = point_2d();
        const double size = f64();
        const uint8_t number = u8();
        const double rotation = (w_.opts & 0x01) ? f64() : 0;
        // Read although it is not written: without this byte taken, the extrusion would start one
        // byte too early.
        const uint8_t style_index = u8();
        begin("SHAPE");
        out_.point(10, at);
        out_.real(40, size);
        // The drawing holds the shape's number, not its name: the number stands for it.
        out_.text(2, std::to_string(number));
        if (rotation != 0) out_.real(50, rotation * DEGREES);
        (void)style_index;  // release 12 finds a shape by name among the loaded shape files
        extrusion_if(w_.opts & 0x10);
    }
    void text() {
        const Vector3 at = point_2d();
        const double height = f64();
        const std::string s = counted_text();
        begin("TEXT");
        out_.point(10, at);
        out_.real(40, height);
        out_.text(1, s);
        // Each option bit announces a field, and the fields lie in the order of the bits. These
        // lines read and write at once, so they cannot be reordered to suit the output.
        if (w_.opts & 0x01) out_.real(50, f64() * DEGREES);
        if (w_.opts & 0x02) out_.real(41, f64());
        if (w_.opts & 0x04) out_.real(51, f64() * DEGREES);
        if (w_.opts & 0x08) out_.text(7, style(u8()));
        if (w_.opts & 0x10) out_.integer(71, u8());
        // Either of the two bits brings both the byte and the second point.
        if (w_.opts & 0x60) {
            out_.integer(72, u8());
            out_.point(11, point_2d());
        }
        extrusion_if(w_.opts & 0x80);
    }
    void four_corners(const char* kind) {
        Vector3 c[4];
        // The four corners have no z of their own and lie at the elevation; they go out as groups
        // 10 to 13.
        for (Vector3& p : c) p = point_2d();
        begin(kind);
        for (int k = 0; k < 4; ++k) out_.point(10 + k, c[k]);
        extrusion_if(w_.opts & 0x01);
    }
    void line_3d() {
        const Vector3 a = corner(0), b = corner(1);
        // Release 12 has no 3D line of its own: a line with both ends in space is one.
        begin("LINE");
        out_.point(10, a);
        out_.point(11, b);
    }
    void face_3d() {
        Vector3 c[4];
        for (int k = 0; k < 4; ++k) c[k] = corner(k);
        // Only the is_r10 layout has an edge byte. In the other one bit 0 of opts already tells
        // that corner 0 has a z, as corner() reads it.
        const uint8_t edges = (drawing.is_r10 && (w_.opts & 0x01)) ? u8() : 0;
        begin("3DFACE");
        for (int k = 0; k < 4; ++k) out_.point(10 + k, c[k]);
        // One bit for each of the four edges; a byte of 0x13 is written as 3.
        if (edges) out_.integer(70, edges & 0x0F);
    }
    void block_header() {
        // Only the base point of a definition; among the drawing's entities it means nothing.
        const Vector3 base = point_2d();
        // The first base point met is kept and later ones are ignored. No group is written: the
        // target carries the point.
        if (w_.depth == 0 && !t_.have_base) {
            t_.have_base = true;
            t_.base = base;
        }
    }
    void insert() {
        const uint16_t block = u16();
        const Vector3 at = point_2d();
        const bool attributes = (w_.flags & INSERT_ATTRIBUTES_FOLLOW) != 0;
        begin("INSERT");
        if (attributes) out_.integer(66, 1);
        out_.text(2, name_at(t_.names->blocks, block, "0"));
        out_.point(10, at);
        // The low four bits announce single values in stream order, which is why group 43 comes
        // after 50.
        if (w_.opts & 0x01) out_.real(41, f64());
        if (w_.opts & 0x02) out_.real(42, f64());
        if (w_.opts & 0x04) out_.real(50, f64() * DEGREES);
        if (w_.opts & 0x08) out_.real(43, f64());
        uint16_t columns = 1, rows = 1;
        double column_spacing = 0, row_spacing = 0;
        // The high four bits are taken as one value, and both counts come before both spacings.
        // Opts 0x53 reads groups 41 and 42 above, then columns and their spacing here.
        switch (w_.opts >> 4) {
            case 0x5:
                columns = u16();
                column_spacing = f64();
                break;
            case 0xA:
                rows = u16();
                row_spacing = f64();
                break;
            case 0xF:
                columns = u16();
                rows = u16();
                column_spacing = f64();
                row_spacing = f64();
                break;
            default:
                break;
        }
        // A single column and row is the default in DXF, so the four groups are left out together.
        if (columns != 1 || rows != 1) {
            out_.integer(70, columns);
            out_.integer(71, rows);
            out_.real(44, column_spacing);
            out_.real(45, row_spacing);
        }
        extrusion_if(w_.opts2 & 0x01);
        if (attributes) {
            // Stays open until an end of sequence or an entity that cannot belong to it. The layer
            // is kept for the attributes on layer 0 and for the closing SEQEND.
            t_.open = Open::attributes;
            t_.sequence_layer = w_.layer;
        }
    }
    void attribute() {
        const bool definition = w_.type == TYPE_ATTDEF;
        if (!definition && t_.open != Open::attributes) return;  // no insert to belong to
        const Vector3 at = point_2d();
        const double height = f64();
        std::string value = counted_text(), prompt, tag;
        // A definition holds value, prompt and tag, an attribute only value and tag; asking an
        // attribute for a prompt would take its tag for one.
        if (definition) {
            prompt = counted_text();
            tag = counted_text();
        } else {
            tag = counted_text();
        }
        const uint8_t flags = u8();
        // Attributes on layer 0 follow the insert's layer, as the walk draws them.
        uint16_t layer = w_.layer;
        if (!definition && layer == 0) layer = t_.sequence_layer;
        begin(definition ? "ATTDEF" : "ATTRIB", layer);
        out_.point(10, at);
        out_.real(40, height);
        out_.text(1, value);
        if (definition) out_.text(3, prompt);
        // Group 2 is written even when the record has no tag, with "TAG" in its place.
        out_.text(2, tag.empty() ? std::string("TAG") : tag);
        out_.integer(70, flags);
        if (w_.opts & 0x01) out_.integer(73, u8());
        if (w_.opts & 0x02) out_.real(50, f64() * DEGREES);
        if (w_.opts & 0x04) out_.real(41, f64());
        if (w_.opts & 0x08) out_.real(51, f64() * DEGREES);
        if (w_.opts & 0x10) out_.text(7, style(u8()));
        if (w_.opts & 0x20) out_.integer(71, u8());
        // As in text(), either bit brings both the byte and the point.
        if (w_.opts & 0xC0) {
            out_.integer(72, u8());
            out_.point(11, point_2d());
        }
    }
    void dimension() {
        const uint16_t block = u16();
        // The fixed part: the definition point (3D from "AC1006" on) and the text's middle.
        Vector3 definition = drawing.is_r10 ? vector3() : point_2d();
        if (!drawing.is_r10) definition.z = current_entity.entity_elevation;
        const Vector3 middle = point_2d();
        begin("DIMENSION");
        out_.text(2, name_at(t_.names->blocks, block, "0"));
        out_.text(3, "STANDARD");
        out_.point(10, definition);
        out_.point(11, middle);
        if (w_.opts & 0x01) out_.point(12, point_2d());
        const int kind = (w_.opts & 0x02) ? u8() : 0;
        // The mask clears bits 3 and 4: 0x1F becomes 0x07.
        out_.integer(70, kind & 0xE7);  // the kinds and flags release 12 knows
        if (w_.opts & 0x04) out_.text(1, counted_text());
        // Bits 3 to 6 each announce a 3D point for groups 13 to 16: opts 0x18 gives groups 13 and
        // 14.
        for (int bit = 3; bit <= 6; ++bit)
            if (w_.opts >> bit & 1) out_.point(10 + bit, vector3());
        if (w_.opts & 0x80) out_.real(40, f64());
        if (w_.opts2 & 0x01) out_.real(50, f64() * DEGREES);
        // The block's scale (opts2 bits 1 to 3) and bit 5 have no group of their own.
        for (int bit = 1; bit <= 5; ++bit)
            if (bit != 4 && (w_.opts2 >> bit & 1)) f64();
        // The doubles passed over above lie before the extrusion; left unread, they would be taken
        // for its coordinates.
        extrusion_if(w_.opts2 & 0x40);
    }
    void polyline() {
        // The whole record goes into locals first, since the extrusion lies before the counts in
        // the stream but is written last.
        const uint8_t flags = (w_.opts & 0x01) ? u8() : 0;
        const bool start_width = w_.opts & 0x02, end_width = w_.opts & 0x04;
        const double sw = start_width ? f64() : 0, ew = end_width ? f64() : 0;
        const bool extruded = (w_.opts & 0x08) != 0;
        const Vector3 extrusion = extruded ? vector3() : Vector3{};
        uint16_t m = 0, n = 0;
        if (w_.opts & 0x30) m = u16(), n = u16();
        if (w_.opts & 0xC0) m = u16(), n = u16();  // the densities stand for the counts
        // -1 marks an absent field, since 0 is a value the record can hold.
        const int curve = (w_.opts2 & 0x01) ? u16() : -1;
        begin("POLYLINE");
        out_.integer(66, 1);
        // Only z has a meaning here: it carries the elevation of the polyline.
        out_.point(10, Vector3{0, 0, current_entity.entity_elevation});
        out_.integer(70, flags);
        if (start_width) out_.real(40, sw);
        if (end_width) out_.real(41, ew);
        if (m || n) {
            out_.integer(71, m);
            out_.integer(72, n);
        }
        if (curve >= 0) out_.integer(75, curve);
        if (extruded) out_.point(210, extrusion);
        // Decides how vertex() reads the records that follow. The mesh bit is tested first, so
        // flags with both bits set open a mesh.
        t_.open = (flags & POLYLINE_MESH) ? Open::mesh
                  : (flags & POLYLINE_3D) ? Open::polyline_3d
                                          : Open::polyline;
        t_.sequence_layer = w_.layer;
    }
    void vertex() {
        if (t_.open != Open::polyline && t_.open != Open::mesh && t_.open != Open::polyline_3d)
            return;  // a vertex outside a polyline
        const Vector3 at = point_2d();
        begin("VERTEX");
        out_.point(10, at);
        uint8_t flags = 0;
        // A vertex of a mesh may bring only its flags; the widths, group 42 and the angle belong
        // to the other polylines.
        if (t_.open == Open::mesh) {
            if (w_.opts & 0x08) flags = u8();
            flags |= VERTEX_OF_MESH;
        } else {
            // Starting at -1 lets an absent width and a negative one in the file take the same
            // way: no group is written.
            double sw = -1, ew = -1;
            if (w_.opts & 0x01) sw = f64();
            if (w_.opts & 0x02) ew = f64();
            // A negative width stands for the polyline's own.
            if (sw >= 0) out_.real(40, sw);
            if (ew >= 0) out_.real(41, ew);
            if (w_.opts & 0x04) out_.real(42, f64());
            if (w_.opts & 0x08) flags = u8();
            if (w_.opts & 0x10) out_.real(50, f64() * DEGREES);
            if (t_.open == Open::polyline_3d) flags |= VERTEX_OF_3D_POLYLINE;
        }
        out_.integer(70, flags);
    }
    void end_sequence() {
        if (t_.open == Open::none) return;
        // Written on the layer of the sequence, not on that of the end record itself; linetype and
        // colour still come from the record.
        begin("SEQEND", t_.sequence_layer);
        t_.open = Open::none;
    }

  private:
    const WalkedEntity& w_;
    DxfEntityTarget& t_;
    DxfOut& out_;
};

// The types that may follow an open polyline or insert without ending it. An attribute definition
// is not among them, although attribute() handles it too.
bool in_sequence(uint8_t type) {
    return type == TYPE_VERTEX || type == TYPE_ATTRIB || type == TYPE_END_SEQUENCE;
}

}  // namespace

void close_open_sequence(DxfEntityTarget& t) {
    // Nothing open means nothing written, so a second call does no harm. The groups are written
    // without begin(), as there is no end record to take a linetype or colour from.
    if (t.open == Open::none) return;
    t.out->text(0, "SEQEND");
    t.out->text(8, name_at(t.names->layers, t.sequence_layer, "0"));
    t.open = Open::none;
}

void write_walked_entity(const WalkedEntity& w, DxfEntityTarget& t) {
    // Entities the walk meets inside the blocks it draws belong to those blocks' definitions.
    if (w.depth != 0) return;
    // Has to come before the new entity's first group: a polyline without an end record, followed
    // by a line, then gives POLYLINE, its vertices, SEQEND and LINE.
    if (!in_sequence(w.type)) close_open_sequence(t);
    Decoder d(w, t);
    switch (w.type) {
        case TYPE_LINE:
            d.line();
            break;
        case TYPE_POINT:
            d.point_entity();
            break;
        case TYPE_CIRCLE:
            d.circle_or_arc(false);
            break;
        case TYPE_ARC:
            d.circle_or_arc(true);
            break;
        case TYPE_SHAPE:
            d.shape();
            break;
        case TYPE_TEXT:
            d.text();
            break;
        case TYPE_TRACE:
            d.four_corners("TRACE");
            break;
        case TYPE_10:  // laid out as a trace, drawn as a solid
        case TYPE_SOLID:
            d.four_corners("SOLID");
            break;
        case TYPE_BLOCK:
            d.block_header();
            break;
        case TYPE_INSERT:
            d.insert();
            break;
        case TYPE_ATTDEF:
        case TYPE_ATTRIB:
            d.attribute();
            break;
        case TYPE_DIMENSION:
            d.dimension();
            break;
        case TYPE_POLYLINE:
            d.polyline();
            break;
        case TYPE_VERTEX:
            d.vertex();
            break;
        case TYPE_END_SEQUENCE:
            d.end_sequence();
            break;
        case TYPE_LINE_3D:
            d.line_3d();
            break;
        case TYPE_FACE_3D:
            d.face_3d();
            break;
        // Such a record writes no entity, but the test above has already ended a sequence that was
        // open.
        default:
            break;  // the obsolete repeat markers
    }
}

}  // namespace virda

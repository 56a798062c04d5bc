// Writer of small drawing files for tests: states, byte for byte, what a drawing holds.
//
// A DwgWriter collects header values, table records and entities, and build() lays them out
// as the old drawing format does: version block, header record at 0x14, header variables,
// entity section, the five tables (blocks, layers, styles, linetypes, views), the block
// definition section and the extras. Regions whose content the reader never looks at are
// zeros. Anything can be made wrong on purpose: every Entity is plain data that can be edited
// after it was added (flags, length, body bytes), and patch_*() overwrite any bytes of the
// finished file.
//
//   DwgWriter w("AC1009");
//   w.header.ext_max = {20, 10, 0};
//   uint16_t walls = w.add_layer("WALLS", 1);
//   w.add_linetype("DASHED", {0.5, -0.25});
//   w.line({0, 0, 0}, {20, 0, 0}, {.layer = walls, .linetype = 1});
//   uint16_t door = w.begin_block("DOOR", {0, 0, 0});
//   w.arc({0, 0, 0}, 1.0, 0.0, 1.5707963);
//   w.end_block();
//   w.insert(door, {5, 0, 0}, {.rotation = 1.5707963});
//   std::vector<uint8_t> bytes = w.build();
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace virda::test {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// Fields of the common entity header; each optional one sets its flag bit when present.
struct Props {
    uint16_t layer = 0;
    std::optional<uint8_t> colour{};    // flags bit 0
    std::optional<uint8_t> linetype{};  // flags bit 1 (255: by block)
    std::optional<double>
        elevation{};  // flags bit 2 (no field for lines, points, 3D lines and faces of AC1006+)
    std::optional<double> thickness{};             // flags bit 3
    std::optional<std::vector<uint8_t>> handle{};  // flags bit 5: count byte and bytes
    // AC1009, flags bit 6: a byte right after the header. Extended data sets its bit 1 and
    // goes after it (16-bit length and bytes); a paper-space viewport index sets its bit 2
    // and goes after the handle. `extra` adds bits of its own (0 alone writes the byte).
    std::optional<uint8_t> extra{};
    std::optional<std::vector<uint8_t>> extended_data{};
    std::optional<uint16_t> paper_viewport{};
    std::optional<Vec3> extrusion{};  // written after the body where the type has one
};

// One entity record as it will lie in the file. Everything is editable after adding.
struct Entity {
    uint8_t type = 0;     // bits 0-6
    bool erased = false;  // sets type bit 7
    uint8_t flags = 0;
    uint16_t layer = 0;
    uint8_t opts = 0;
    uint8_t opts2 = 0;
    std::vector<uint8_t> fields{};     // optional header fields, already encoded
    std::vector<uint8_t> body{};       // everything after the optional fields
    std::optional<uint16_t> length{};  // overrides the computed length field
    std::string label{};               // a jump can name this entity as its target

    // Jumps: the target is resolved at build() from jump_label, else jump_offset.
    std::string jump_label{};
    uint32_t jump_offset = 0;
    bool jump_relative = false;  // opts2 bit 7: target counted from extras_start
    bool resolve_jump = false;   // set by jump_to*(); raw() jumps keep their layer and opts
};

struct LayerSpec {
    std::string name{};
    int16_t colour = 7;  // negative: layer off
    uint16_t linetype = 0;
    uint8_t flags = 0;  // bit 0 frozen, bit 7 purged
};

struct LinetypeSpec {
    std::string name{};
    std::string description{};
    std::vector<double> dashes{};            // positive drawn, negative gap, 0 dot
    std::optional<double> pattern_length{};  // default: sum of the absolute dash lengths
    std::optional<uint8_t> dash_count{};     // default: dashes.size()
    uint8_t flags = 0;
    uint8_t alignment = 'A';
};

struct StyleSpec {
    std::string name{};
    std::string font_file = "txt";
    double height = 0;
    double width_factor = 1;
    double oblique = 0;
    uint8_t generation = 0;
    double last_height = 0.2;
    uint8_t flags = 0;
};

struct BlockSpec {
    std::string name{};
    uint8_t flags = 0;                 // bit 7 purged
    std::deque<Entity> entities{};     // block header first, end of block last (begin/end_block)
    std::optional<uint32_t> offset{};  // overrides the offset from blocks_start in the record
};

// The header variables the reader uses, at their file offsets.
struct HeaderValues {
    Vec3 ext_min{0, 0, 0};           // 0x78
    Vec3 ext_max{12, 9, 0};          // 0x90
    double view_centre_x = 6;        // 0xC8
    double view_centre_y = 4.5;      // 0xD0
    double view_height = 9;          // 0xE0
    double ltscale = 1;              // 0x132
    double view_aspect = 4.0 / 3.0;  // 0x15C
    Vec3 view_direction{0, 0, 1};    // 0x239
    uint32_t created_day = 2447893;  // 0x31F: 1/1/1990
    uint32_t created_ms = 32400000;  // 9:00
    uint32_t updated_day = 2447893;  // 0x327
    uint32_t updated_ms = 45000000;  // 12:30
    uint32_t edit_days = 0;          // 0x32F
    uint32_t edit_ms = 12600000;     // 0x333
    Vec3 view_target{0, 0, 0};       // 0x443, AC1006 and later only
};

// Offsets of the header fields, for tests and patches.
namespace header_offset {
constexpr uint32_t ENTITIES_START = 0x14, ENTITIES_END = 0x18, BLOCKS_START = 0x1C;
constexpr uint32_t EXTRAS_START = 0x24;
constexpr uint32_t BLOCK_TABLE = 0x2C, LAYER_TABLE = 0x36, STYLE_TABLE = 0x40;
constexpr uint32_t LINETYPE_TABLE = 0x4A, VIEW_TABLE = 0x54;
constexpr uint32_t EXT_MIN = 0x78, EXT_MAX = 0x90, VIEW_CENTRE = 0xC8, VIEW_HEIGHT = 0xE0;
constexpr uint32_t LTSCALE = 0x132, VIEW_ASPECT = 0x15C, VIEW_DIRECTION = 0x239;
constexpr uint32_t DATE_CREATED = 0x31F, DATE_UPDATED = 0x327, EDIT_DAYS = 0x32F, EDIT_MS = 0x333;
constexpr uint32_t VIEW_TARGET = 0x443;
}  // namespace header_offset

struct TextOptions {
    std::optional<double> rotation{};        // opts bit 0
    std::optional<double> width_factor{};    // opts bit 1
    std::optional<double> oblique{};         // opts bit 2
    std::optional<uint8_t> style{};          // opts bit 3
    std::optional<uint8_t> generation{};     // opts bit 4
    std::optional<uint8_t> justification{};  // opts bit 5, with alignment
    Vec3 alignment{};
};

struct AttribOptions {
    uint8_t attribute_flags = 0;             // bit 0 invisible
    std::optional<uint8_t> field_length{};   // opts bit 0
    std::optional<double> rotation{};        // opts bit 1
    std::optional<double> width_factor{};    // opts bit 2
    std::optional<double> oblique{};         // opts bit 3
    std::optional<uint8_t> style{};          // opts bit 4
    std::optional<uint8_t> generation{};     // opts bit 5
    std::optional<uint8_t> justification{};  // opts bit 6, with alignment
    Vec3 alignment{};
};

struct InsertOptions {
    std::optional<double> x_scale{};   // opts bit 0
    std::optional<double> y_scale{};   // opts bit 1
    std::optional<double> rotation{};  // opts bit 2
    std::optional<double> z_scale{};   // opts bit 3
    uint16_t columns = 1;              // more than 1: array fields (opts high nibble 5, A or F)
    uint16_t rows = 1;
    double column_spacing = 0;
    double row_spacing = 0;
    bool attributes_follow = false;  // flags bit 7
};

struct PolylineOptions {
    std::optional<uint8_t> flags{};       // opts bit 0: bit 0 closed, bit 4 mesh, bit 5 closed in N
    std::optional<double> start_width{};  // opts bit 1
    std::optional<double> end_width{};    // opts bit 2
    std::optional<uint16_t> m_count{};    // opts bit 4, with n_count
    std::optional<uint16_t> n_count{};
    std::optional<uint16_t> curve_type{};  // opts2 bit 0
};
// The polyline's extrusion comes from Props::extrusion (opts bit 3, inside the body).

struct VertexOptions {
    std::optional<double> start_width{};  // opts bit 0
    std::optional<double> end_width{};    // opts bit 1
    std::optional<double> bulge{};        // opts bit 2
    std::optional<uint8_t> flags{};       // opts bit 3 (bit 4: spline frame control point)
    std::optional<double> tangent{};      // opts bit 4
    bool mesh = false;                    // a mesh vertex carries only the flags
};

struct PolyVertex {
    double x = 0, y = 0;
    double bulge = 0;
    std::optional<double> start_width{}, end_width{};
};

struct DimensionOptions {
    std::optional<Vec3> insertion{};    // opts bit 0 (2D)
    std::optional<std::string> text{};  // opts bit 2
    std::optional<double> x_scale{};    // opts2 bit 1
    std::optional<double> y_scale{};    // opts2 bit 2
    std::optional<double> z_scale{};    // opts2 bit 3
};

class DwgWriter {
  public:
    // The version decides the AC1006+ forms of points, elevations, dimensions and the
    // view target. Standard tables are added: layer "0", linetype "CONTINUOUS", style
    // "STANDARD" (clear the vectors for a drawing without them).
    explicit DwgWriter(std::string version = "AC1009");

    std::string version;
    bool is_r10() const { return version.compare(0, 6, "AC1006") >= 0; }
    // "AC1009" table records carry a 16-bit field (0xFFFF) right after the name.
    bool has_field_after_name() const { return version.compare(0, 6, "AC1009") >= 0; }

    HeaderValues header;
    uint32_t entities_start;  // default by version (the size of real headers)
    uint32_t table_gap = 0;   // zero bytes before each table and before the block section
    uint16_t block_record_size, layer_record_size, style_record_size, linetype_record_size,
        view_record_size;                            // defaults by version, as in real files
    std::vector<std::vector<uint8_t>> view_records;  // raw named view records

    std::vector<LayerSpec> layers;
    std::vector<LinetypeSpec> linetypes;
    std::vector<StyleSpec> styles;
    std::vector<BlockSpec> blocks;
    std::deque<Entity> entities;  // the drawing's own entities
    std::deque<Entity> extras;    // after the block section, reached only by jumps

    uint16_t add_layer(const std::string& name, int16_t colour, uint16_t linetype = 0,
                       uint8_t flags = 0);
    uint16_t add_linetype(const std::string& name, std::vector<double> dashes,
                          const std::string& description = "");
    uint16_t add_style(const std::string& name, const std::string& font_file = "txt",
                       double height = 0, double width_factor = 1);

    // Entities go to the current target: the drawing, the open block, or the extras.
    uint16_t begin_block(const std::string& name, Vec3 base, uint8_t flags = 0);
    void end_block();
    void begin_extras();
    void end_extras();

    Entity& add(Entity e);
    Entity& line(Vec3 a, Vec3 b, Props p = {});
    Entity& point(Vec3 at, Props p = {});
    Entity& circle(Vec3 centre, double radius, Props p = {});
    Entity& arc(Vec3 centre, double radius, double start_rad, double end_rad, Props p = {});
    Entity& shape(Vec3 at, double size, uint8_t number, std::optional<double> rotation,
                  uint8_t style, Props p = {});
    Entity& text(Vec3 at, double height, const std::string& s, TextOptions o = {}, Props p = {});
    Entity& trace(Vec3 c1, Vec3 c2, Vec3 c3, Vec3 c4, Props p = {});
    Entity& solid(Vec3 c1, Vec3 c2, Vec3 c3, Vec3 c4, Props p = {});
    Entity& line3d(Vec3 a, Vec3 b, Props p = {});
    Entity& face3d(Vec3 c1, Vec3 c2, Vec3 c3, Vec3 c4, std::optional<uint8_t> invisible_edges = {},
                   Props p = {});
    Entity& insert(uint16_t block, Vec3 at, InsertOptions o = {}, Props p = {});
    // File order of an attribute definition's texts: default value, prompt, tag (the last is
    // drawn).
    Entity& attdef(Vec3 at, double height, const std::string& value, const std::string& prompt,
                   const std::string& tag, AttribOptions o = {}, Props p = {});
    Entity& attrib(Vec3 at, double height, const std::string& value, const std::string& tag,
                   AttribOptions o = {}, Props p = {});
    Entity& polyline(PolylineOptions o = {}, Props p = {});
    Entity& vertex(Vec3 at, VertexOptions o = {}, Props p = {});
    Entity& end_sequence(Props p = {});
    // A polyline entity, its vertices and the end of sequence, all with the same props.
    void polyline_with(const std::vector<PolyVertex>& vs, PolylineOptions o = {}, Props p = {});
    Entity& dimension(uint16_t block, DimensionOptions o = {}, Props p = {});
    Entity& jump_to(const std::string& label, bool relative = false);
    Entity& jump_to_offset(uint32_t target, bool relative = false);
    // Type, flags, length (computed unless given), layer, opts, opts2 and the body as given.
    Entity& raw(uint8_t type, std::vector<uint8_t> body, uint8_t flags = 0, uint16_t layer = 0);

    // Overwrite bytes of the built file (applied last; the file grows to hold them).
    void patch(uint32_t offset, std::vector<uint8_t> bytes);
    void patch_u16(uint32_t offset, uint16_t v);
    void patch_u32(uint32_t offset, uint32_t v);
    void patch_f64(uint32_t offset, double v);

    std::vector<uint8_t> build();

    // Filled by build(): where things landed.
    struct Layout {
        uint32_t entities_start = 0, entities_end = 0;
        uint32_t block_table = 0, layer_table = 0, style_table = 0, linetype_table = 0,
                 view_table = 0;
        uint32_t blocks_start = 0, extras_start = 0, file_size = 0;
        std::vector<uint32_t> block_definitions;  // file offsets of the block headers
    } layout;
    // File offset of a labelled entity (after build()); 0 when unknown.
    uint32_t offset_of(const std::string& label) const;

  private:
    Entity make(uint8_t type, const Props& p);
    std::deque<Entity>& target();
    int open_block_ = -1;
    bool in_extras_ = false;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> patches_;
    std::vector<std::pair<std::string, uint32_t>> labels_;
};

// Little-endian appenders, shared with tests that write inline bytes.
void put_u8(std::vector<uint8_t>& b, uint8_t v);
void put_u16(std::vector<uint8_t>& b, uint16_t v);
void put_u32(std::vector<uint8_t>& b, uint32_t v);
void put_f64(std::vector<uint8_t>& b, double v);
void put_text(std::vector<uint8_t>& b, const std::string& s);  // u16 length and bytes
void put_fixed(std::vector<uint8_t>& b, const std::string& s, size_t width);  // zero-padded

uint16_t get_u16(const std::vector<uint8_t>& b, size_t at);
uint32_t get_u32(const std::vector<uint8_t>& b, size_t at);
double get_f64(const std::vector<uint8_t>& b, size_t at);

// Writes bytes to a host file; 1 on success, 0 on failure.
int write_host_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace virda::test

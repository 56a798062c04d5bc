/*
 * Builds a DXF file from the open drawing in two calls made around the normal drawing walk.
 * begin_dxf_export reads the symbol tables out of the drawing file, turns their record numbers
 * into names and installs a sink, so that each entity the walk hands over is written as DXF text
 * into memory. finish_dxf_export then walks each block definition separately, puts the sections in
 * file order and writes the result in one go. Everything in between lives in the single object ex.
 * Names must exist before any entity arrives, because entities carry only indexes.
 */
#include "export/dxf_export.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/line.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/extents.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "export/dxf_entities.h"
#include "geometry/inserts.h"
#include "platform/dos.h"
#include "platform/little_endian.h"
#include "platform/output_file.h"

namespace virda {

namespace {

// 180 divided by pi: angles are held in radians in the drawing and written in degrees.
constexpr double DEGREES = 57.29577951308232;
// Width of the name field, which starts at byte 1 of a table record, after the flag byte.
constexpr int NAME_SIZE = 32;
// The header's linear units (1 scientific to 5 fractional) and their decimal places, at the
// same place in every version read.
constexpr uint32_t UNITS_AT = 0x164, UNITS_PRECISION_AT = 0x166;

// The state of one export. target holds pointers to names and to one of the outputs, so it is
// filled in only after the object has been reset.
struct Export {
    DxfNames names;
    DxfOut tables;    // the TABLES section's contents
    DxfOut entities;  // the drawing's own entities, as the walk handed them
    DxfEntityTarget target;
};

// Shared by the whole file because the sink receives just the entity and has no parameter for a
// context.
Export ex;

void sink(const WalkedEntity& w) {
    write_walked_entity(w, ex.target);
}

// size bytes of the file at offset, zeros where it holds none.
std::vector<uint8_t> read_at(uint64_t offset, uint32_t size) {
    // Starting from zeros means a failed seek or a short read still gives size bytes, so callers
    // index fixed offsets without checking.
    std::vector<uint8_t> b(size, 0);
    // Larger offsets would not fit a 32-bit long in the cast below.
    if (!drawing.drawing_file || offset > 0x7FFFFFFF) return b;
    if (dos::fseek(drawing.drawing_file, static_cast<long>(offset), 0) != 0) return b;
    dos::fread(b.data(), 1, size, drawing.drawing_file);
    return b;
}

// A name that fills its field has no terminator, so the length limit n ends the text when no zero
// byte does.
std::string field_text(const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    const size_t end = s.find('\0');
    if (end != std::string::npos) s.resize(end);
    return s;
}

// A table name a reader takes: the characters names are made of, upper case, never empty
// and never twice in one table (a damaged record gets a name of its own).
std::string usable_name(std::string s, std::set<std::string>& taken, const char* stem,
                        uint32_t index) {
    // "Wall 1" becomes "WALL_1". An asterisk survives only in front, as in "*D12"; "A*B" becomes
    // "A_B".
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_' ||
                        c == '-' || (c == '*' && i == 0);
        s[i] = ok ? static_cast<char>(c) : '_';
    }
    // A second "WALL_1" found in layer record 4 becomes "LAYER4", and "LAYER4_" if that is taken
    // too.
    if (s.empty() || s == "*" || taken.count(s)) s = std::string(stem) + std::to_string(index);
    while (taken.count(s)) s += "_";
    taken.insert(s);
    return s;
}

// The wide layout has two more bytes behind the name. The flag byte and name are therefore read
// from b, and the later fields from f, which is b moved on by this gap.
uint32_t gap() {
    return has_wide_layout() ? 2 : 0;
}

// The count goes out ahead of the records, so the table functions collect their records separately
// first and pass taken.size(), which grows by one for each record written.
void table_head(const char* name, size_t count) {
    ex.tables.text(0, "TABLE");
    ex.tables.text(2, name);
    ex.tables.integer(70, static_cast<long>(count));
}

void table_end() {
    ex.tables.text(0, "ENDTAB");
}

// Must run before layer_table, which looks up linetype names by index. It leaves at least one name
// in the list, even for a drawing with an empty table.
void linetype_table() {
    const TableDescriptor& t = drawing.header.linetype_table;
    std::set<std::string> taken;
    DxfOut records;
    for (uint32_t i = 0; i < t.count; ++i) {
        const uint64_t at = uint64_t(t.start) + uint64_t(i) * t.record_size;
        const std::vector<uint8_t> b = read_at(at, 91 + gap() + 8 * 12);
        const uint8_t* f = b.data() + gap();
        std::string name = field_text(b.data() + 1, NAME_SIZE);
        name = usable_name(name, taken, "LINETYPE", i);
        // One name is added per record, in file order, so that the list position equals the index
        // an entity carries.
        ex.names.linetypes.push_back(name);
        // read_at fetched room for 12 dash lengths; a damaged count of 200 is cut to 12, and group
        // 73 agrees with the number of 49 groups that follow.
        const int count = f[82] < 12 ? f[82] : 12;
        records.text(0, "LTYPE");
        records.text(2, name);
        records.integer(70, 0);
        records.text(3, field_text(f + 33, 47));
        records.integer(72, 65);
        records.integer(73, count);
        records.real(40, le_f64(f + 83));
        for (int k = 0; k < count; ++k) records.real(49, le_f64(f + 91 + 8 * k));
    }
    if (!taken.count("CONTINUOUS")) {
        // Every reader knows this one; entities of a drawing without the table refer to it.
        if (ex.names.linetypes.empty()) ex.names.linetypes.push_back("CONTINUOUS");
        records.text(0, "LTYPE");
        records.text(2, "CONTINUOUS");
        records.integer(70, 0);
        records.text(3, "Solid line");
        records.integer(72, 65);
        records.integer(73, 0);
        records.real(40, 0);
        taken.insert("CONTINUOUS");
    }
    table_head("LTYPE", taken.size());
    ex.tables.append(records);
    table_end();
}

void layer_table() {
    const TableDescriptor& t = drawing.header.layer_table;
    std::set<std::string> taken;
    DxfOut records;
    for (uint32_t i = 0; i < t.count; ++i) {
        const uint64_t at = uint64_t(t.start) + uint64_t(i) * t.record_size;
        const std::vector<uint8_t> b = read_at(at, 39 + gap());
        const uint8_t* f = b.data() + gap();
        const std::string name =
            usable_name(field_text(b.data() + 1, NAME_SIZE), taken, "LAYER", i);
        ex.names.layers.push_back(name);
        int colour = static_cast<int16_t>(le_u16(f + 33));
        // The sign is kept because it marks a layer that is off: -5 stays -5. Zero and values
        // beyond 255 either way, such as 300, become 7.
        if (colour == 0 || colour > 255 || colour < -255) colour = 7;
        const uint16_t linetype = le_u16(f + 35);
        records.text(0, "LAYER");
        records.text(2, name);
        records.integer(70, b[0] & 0x01);  // frozen
        records.integer(62, colour);       // negative: off
        // An index past the end of the table falls back to the first linetype, which
        // linetype_table guarantees to exist.
        records.text(6, linetype < ex.names.linetypes.size() ? ex.names.linetypes[linetype]
                                                             : ex.names.linetypes[0]);
    }
    if (!taken.count("0")) {
        // The list gets the added layer only when it is empty; otherwise its entries keep matching
        // the file's records one for one.
        if (ex.names.layers.empty()) ex.names.layers.push_back("0");
        records.text(0, "LAYER");
        records.text(2, "0");
        records.integer(70, 0);
        records.integer(62, 7);
        // Can be named without a lookup, since linetype_table writes CONTINUOUS whenever the
        // drawing lacks it.
        records.text(6, "CONTINUOUS");
        taken.insert("0");
    }
    table_head("LAYER", taken.size());
    ex.tables.append(records);
    table_end();
}

void style_table() {
    const TableDescriptor& t = drawing.header.style_table;
    std::set<std::string> taken;
    DxfOut records;
    for (uint32_t i = 0; i < t.count; ++i) {
        const uint64_t at = uint64_t(t.start) + uint64_t(i) * t.record_size;
        const std::vector<uint8_t> b = read_at(at, 100 + gap());
        const uint8_t* f = b.data() + gap();
        const std::string name =
            usable_name(field_text(b.data() + 1, NAME_SIZE), taken, "STYLE", i);
        ex.names.styles.push_back(name);
        records.text(0, "STYLE");
        records.text(2, name);
        records.integer(70, b[0] & 0x05);  // a shape file, vertical text
        records.real(40, le_f64(f + 33));
        const double width = le_f64(f + 41);
        // A zero, negative or NaN width factor fails the comparison and is replaced by normal
        // width.
        records.real(41, width > 0 ? width : 1.0);
        records.real(50, le_f64(f + 49) * DEGREES);
        records.integer(71, f[57] & 0x06);
        records.real(42, le_f64(f + 58));
        // The font name takes the last 34 bytes of the 100 read, not counting the gap.
        std::string font = field_text(f + 66, 100 - 66);
        records.text(3, font.empty() ? std::string("txt") : font);
    }
    if (!taken.count("STANDARD")) {
        if (ex.names.styles.empty()) ex.names.styles.push_back("STANDARD");
        records.text(0, "STYLE");
        records.text(2, "STANDARD");
        records.integer(70, 0);
        records.real(40, 0);
        records.real(41, 1);
        records.real(50, 0);
        records.integer(71, 0);
        records.real(42, 0.2);
        records.text(3, "txt");
        taken.insert("STANDARD");
    }
    table_head("STYLE", taken.size());
    ex.tables.append(records);
    table_end();
}

// Inserts name their block by index, so this list has to be complete before the walk starts.
// finish_dxf_export uses the same positions, which requires block_count to stay unchanged between
// the two calls.
void name_blocks() {
    std::set<std::string> taken;
    for (uint32_t i = 0; i < tables.block_count; ++i) {
        const uint64_t at =
            uint64_t(block_table_start()) + uint64_t(i) * drawing.header.block_table.record_size;
        const std::vector<uint8_t> b = read_at(at, 1 + NAME_SIZE);
        ex.names.blocks.push_back(
            usable_name(field_text(b.data() + 1, NAME_SIZE), taken, "BLOCK", i));
    }
}

// These two tables are not taken from the drawing; each gets one constant record.
void fixed_tables() {
    table_head("APPID", 1);
    ex.tables.text(0, "APPID");
    ex.tables.text(2, "ACAD");
    ex.tables.integer(70, 0);
    table_end();
    table_head("DIMSTYLE", 1);
    ex.tables.text(0, "DIMSTYLE");
    ex.tables.text(2, "STANDARD");
    ex.tables.integer(70, 0);
    table_end();
}

void no_line(int16_t, int16_t, int16_t, int16_t, int16_t) {}

// One block definition walked on its own, drawing nothing.
DxfOut block_definition(uint32_t index, const std::string& name) {
    // The entities are collected first because the base point becomes known only during the walk,
    // yet it has to stand in the BLOCK header ahead of them.
    DxfOut body;
    ex.target.out = &body;
    ex.target.have_base = false;
    ex.target.base = Vector3{};
    const uint32_t definition = tables.blocks[index].definition;
    // A definition offset outside the file leaves the body empty. The block is still written, so
    // inserts naming it find a definition.
    if (definition >= drawing.header.blocks_start && definition < section.file_size) {
        // Each definition starts with a fresh insert stack holding one entry, so nothing carries
        // over from the block before.
        reset_inserts();
        push_insert(0, 0, 0, 1, 1, 1, 0);
        draw_entities(definition, InBlock::shown_alone, 0, 0, 0);
        pop_insert();
        free_inserts();
        reset_inserts();
    }
    // Has to come before body is appended, or the closing record of an unfinished sequence would
    // be lost.
    close_open_sequence(ex.target);
    DxfOut b;
    b.text(0, "BLOCK");
    b.text(8, "0");
    b.text(2, name);
    b.integer(70, name[0] == '*' ? 1 : 0);  // anonymous: dimensions, hatches
    b.point(10, ex.target.base);
    b.text(3, name);
    b.append(body);
    b.text(0, "ENDBLK");
    b.text(8, "0");
    return b;
}

}  // namespace

// Call with the drawing's header and block table already loaded. The reset comes first, since it
// also clears the pointers in target, and the sink comes last, when names and output are ready.
void begin_dxf_export() {
    ex = Export{};
    linetype_table();
    layer_table();
    style_table();
    fixed_tables();
    name_blocks();
    ex.target.names = &ex.names;
    ex.target.out = &ex.entities;
    set_entity_sink(sink);
}

int finish_dxf_export(const std::string& path) {
    // Done while target.out still points at the drawing's own entities; block_definition redirects
    // it, and the closing record would then land in a block.
    close_open_sequence(ex.target);
    DxfOut blocks;
    {
        // The block walks use the same global line output and entity state as the picture, so both
        // are saved here and put back afterwards.
        const LineOutput saved_output = current_line_output();
        const EntityState saved_entity = entity_state;
        set_line_output(no_line);
        entity_state.measuring = 1;
        for (uint32_t i = 0; i < tables.block_count && tables.blocks; ++i)
            blocks.append(block_definition(i, ex.names.blocks[i]));
        entity_state = saved_entity;
        set_line_output(saved_output);
    }
    // target.out may still point at the body of the last block, which no longer exists, so the
    // sink is removed before any other walk can reach it.
    set_entity_sink(nullptr);

    DxfOut head;
    head.text(0, "SECTION");
    head.text(2, "HEADER");
    head.text(9, "$ACADVER");
    head.text(1, "AC1009");
    head.text(9, "$INSBASE");
    head.point(10, Vector3{});
    if (!extents_unset(drawing.ext_min, drawing.ext_max)) {
        head.text(9, "$EXTMIN");
        head.point(10, drawing.ext_min);
        head.text(9, "$EXTMAX");
        head.point(10, drawing.ext_max);
    }
    // Units as the header holds them, where the values are ones a reader knows.
    const std::vector<uint8_t> units = read_at(UNITS_AT, 4);
    const uint16_t lunits = le_u16(units.data()), luprec = le_u16(units.data() + 2);
    if (lunits >= 1 && lunits <= 5 && luprec <= 8) {
        head.text(9, "$LUNITS");
        head.integer(70, lunits);
        head.text(9, "$LUPREC");
        head.integer(70, luprec);
    }
    head.text(9, "$LTSCALE");
    head.real(40, drawing.ltscale > 0 ? drawing.ltscale : 1.0);
    head.text(0, "ENDSEC");
    head.text(0, "SECTION");
    head.text(2, "TABLES");
    head.append(ex.tables);
    head.text(0, "ENDSEC");
    head.text(0, "SECTION");
    head.text(2, "BLOCKS");
    head.append(blocks);
    head.text(0, "ENDSEC");
    head.text(0, "SECTION");
    head.text(2, "ENTITIES");
    head.append(ex.entities);
    head.text(0, "ENDSEC");
    head.text(0, "EOF");

    const bool ok = platform::write_output_file(path, head.str()) == 0;
    // Frees the collected text and names whether or not the write succeeded.
    ex = Export{};
    if (!ok) std::fprintf(stderr, "virda-render: %s: cannot be written\n", path.c_str());
    return ok ? 1 : 0;
}

}  // namespace virda

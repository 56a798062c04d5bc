/*
 * Loads the linetype, layer, block and text style tables of the open drawing and answers lookups
 * by the indexes that entities carry. allocate_tables comes first, once the header is decoded: it
 * sizes the arrays from the header's counts, and the read functions loop over the counts it
 * stored. Each record is fetched by an absolute seek into a zeroed buffer and decoded from there,
 * the fields after the name shifted by after_name_gap. Layers and blocks stay in tables, linetypes
 * and styles in render_tables; free_tables releases both sets together.
 */
#include "dwg/tables.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dwg/colours.h"
#include "dwg/drawing.h"
#include "dwg/section_windows.h"
#include "platform/little_endian.h"

namespace virda {

DrawingTables tables;

void DrawingTables::reset() {
    // The arrays go first, since the assignment below sets the pointers to layers and blocks to
    // null without freeing anything.
    free_tables();
    *this = DrawingTables{};
}

namespace {

// Old layout: the pattern length starts at 83 and takes 8 bytes, which makes 91; with the gap of 2
// that is 93. The sizes below also end with the last field read, plus the gap.
constexpr uint32_t LINETYPE_FIXED_SIZE = 93;  // flags .. pattern length, with the gap
constexpr uint32_t LAYER_RECORD_SIZE = 39;
constexpr uint32_t BLOCK_RECORD_SIZE = 38;
constexpr uint32_t STYLE_RECORD_SIZE = 100;

// Null means either no records or no memory; allocate_tables tells the two apart by the count.
template <typename T>
T* allocate_records(uint16_t count) {
    if (count == 0) return nullptr;
    return new (std::nothrow) T[count]();
}

// Reads size bytes at an absolute offset into a zeroed buffer: what the file does not hold
// stays zero.
void read_at(uint32_t offset, uint8_t* buffer, uint32_t size) {
    std::memset(buffer, 0, size);
    // A record that starts before the end but runs past it is read in part: with a file of 100
    // bytes, a 39-byte layer at 90 gets 10 bytes and 29 zeros.
    if (!drawing.drawing_file || offset >= tables.file_size) return;
    if (dos::fseek(drawing.drawing_file, static_cast<long>(offset), 0) != 0) return;
    dos::fread(buffer, 1, size, drawing.drawing_file);
}

// out needs TABLE_NAME_SIZE + 1 bytes: a name that fills its field has no terminator in the file.
void copy_name(char* out, const uint8_t* field) {
    std::memcpy(out, field, TABLE_NAME_SIZE);
    out[TABLE_NAME_SIZE] = '\0';
}

// "AC1009" and later drawings keep a 16-bit field (0xFFFF in every file seen) after the
// 32-byte name of each table record: the fields that follow the name lie 2 bytes further on.
uint32_t after_name_gap() {
    return has_wide_layout() ? 2 : 0;
}

// The step is the descriptor's record size, not the bytes decoded here: start 1000, size 37 and
// index 3 give 1111.
uint32_t record_offset(uint32_t start, uint16_t record_size, uint32_t index) {
    return start + index * record_size;  // 32-bit arithmetic, as the file format has it
}

}  // namespace

int allocate_tables() {
    free_tables();
    const DrawingHeader& h = drawing.header;
    render_tables.linetype_count = h.linetype_table.count ? h.linetype_table.count : 1;
    tables.layer_count = h.layer_table.count;
    tables.block_count = h.block_table.count;
    render_tables.style_count = h.style_table.count;
    // read_layers and read_blocks only add to these two, so they have to start from 0 with each
    // new set.
    tables.visible_layer_count = tables.named_block_count = 0;
    tables.file_size = UINT32_MAX;
    // The header variables are read on from where the stream stands: put it back.
    if (dos::Stream* f = drawing.drawing_file) {
        const long here = dos::ftell(f);
        if (here >= 0 && dos::fseek(f, 0, 2) == 0) {
            const long end = dos::ftell(f);
            if (end >= 0) tables.file_size = static_cast<uint32_t>(end);
            dos::fseek(f, here, 0);
        }
    }
    render_tables.linetypes = allocate_records<LinetypeRecord>(render_tables.linetype_count);
    tables.layers = allocate_records<LayerRecord>(tables.layer_count);
    tables.blocks = allocate_records<BlockRecord>(tables.block_count);
    render_tables.styles = allocate_records<StyleRecord>(render_tables.style_count);
    // There is at least one linetype, so a null there is a failure by itself; the other arrays are
    // rightly null when their count is 0.
    if (!render_tables.linetypes || (tables.layer_count && !tables.layers) ||
        (tables.block_count && !tables.blocks) ||
        (render_tables.style_count && !render_tables.styles)) {
        free_tables();
        return 0;
    }
    return 1;
}

void free_tables() {
    // The files are closed while the records that hold their handles still exist. The pointer test
    // matters after a failed allocation, when the style count is set but there is no array.
    for (uint16_t i = 0; render_tables.styles && i < render_tables.style_count; ++i) {
        if (render_tables.styles[i].font_file) dos::fclose(render_tables.styles[i].font_file);
    }
    delete[] render_tables.linetypes;
    delete[] tables.layers;
    delete[] tables.blocks;
    delete[] render_tables.styles;
    render_tables.linetypes = nullptr;
    tables.layers = nullptr;
    tables.blocks = nullptr;
    render_tables.styles = nullptr;
    render_tables.linetype_count = tables.layer_count = tables.block_count =
        render_tables.style_count = 0;
}

void read_linetypes() {
    if (!render_tables.linetypes) return;
    const TableDescriptor& t = drawing.header.linetype_table;
    for (uint32_t i = 1; i < render_tables.linetype_count; ++i) {
        const uint32_t at = record_offset(t.start, t.record_size, i);
        uint8_t record[LINETYPE_FIXED_SIZE];
        read_at(at, record, sizeof record);
        const uint32_t gap = after_name_gap();
        const uint8_t* fixed = record + gap;  // fields after the name at their old places
        LinetypeRecord& r = render_tables.linetypes[i];
        // The record has room for 12 dashes; a file announcing more keeps the first 12.
        const int count = fixed[82] < LINETYPE_MAX_DASHES ? fixed[82] : LINETYPE_MAX_DASHES;
        r.dash_count = static_cast<uint8_t>(count);
        // Offsets from fixed are those of the old layout, 1 flag byte and the 32-byte name
        // included.
        r.pattern_length = le_f64(fixed + 83);
        uint8_t dashes[8 * LINETYPE_MAX_DASHES];
        read_at(at + gap + 91, dashes, static_cast<uint32_t>(8 * count));
        for (int k = 0; k < count; ++k) {
            const double d = le_f64(dashes + 8 * k);
            // Dashes are kept as fractions of the pattern: 0.5 and -0.25 in a pattern of 0.75
            // become 2/3 and -1/3. A length that is not positive leaves them as read, which avoids
            // a division by zero.
            r.dashes[k] = r.pattern_length > 0 ? d / r.pattern_length : d;
        }
    }
    // The first linetype always draws continuous, whatever the file says.
    LinetypeRecord& first = render_tables.linetypes[0];
    first = LinetypeRecord{};
    first.dash_count = 1;
    first.pattern_length = 1.0;
    first.dashes[0] = 1.0;
}

void read_layers() {
    const TableDescriptor& t = drawing.header.layer_table;
    for (uint32_t i = 0; i < tables.layer_count; ++i) {
        uint8_t b[LAYER_RECORD_SIZE];
        read_at(record_offset(t.start, t.record_size, i), b, sizeof b);
        LayerRecord& r = tables.layers[i];
        const uint8_t flags = b[0];
        copy_name(r.name, b + 1);
        // The record keeps its place in the array, so that the indexes of later layers still fit.
        // Its colour and linetype stay 0 and it is not counted.
        if (flags & 0x80) {  // purged
            r.visible = 0;
            r.name[0] = '*';
            continue;
        }
        const uint8_t* f = b + after_name_gap();
        const int16_t colour = static_cast<int16_t>(le_u16(f + 33));
        // The sign only hides the layer and is taken off for the colour: -3 gives a hidden layer
        // of colour 3.
        r.colour = reader_colour(static_cast<uint16_t>(colour < 0 ? -colour : colour));
        r.linetype = le_u16(f + 35);
        r.visible = ((flags & 0x01) || colour < 0) ? 0 : 1;
        // Layers hidden by their flag or colour sign are counted here too.
        ++tables.visible_layer_count;
    }
}

uint32_t block_table_start() {
    // Block records follow the entity section in older drawings; "AC1009" ones put other
    // data between and the table where its descriptor says.
    return after_name_gap() ? drawing.header.block_table.start : drawing.header.entities_end;
}

void read_blocks() {
    const TableDescriptor& t = drawing.header.block_table;
    for (uint32_t i = 0; i < tables.block_count; ++i) {
        uint8_t b[BLOCK_RECORD_SIZE];
        const uint32_t gap = after_name_gap();
        const uint32_t base = block_table_start();
        read_at(record_offset(base, t.record_size, i), b, sizeof b);
        BlockRecord& r = tables.blocks[i];
        copy_name(r.name, b + 1);
        if (b[0] & 0x80) r.name[0] = '*';
        r.flags = 0;
        const uint32_t offset = le_u24(b + gap + 33);
        // The record holds the definition's place as 3 bytes relative to the block section: with
        // blocks_start 5000, an offset of 256 gives 5256.
        r.definition = drawing.header.blocks_start + offset;
        if (r.name[0] != '*') ++tables.named_block_count;
    }
}

void read_styles() {
    const TableDescriptor& t = drawing.header.style_table;
    for (uint32_t i = 0; i < render_tables.style_count; ++i) {
        uint8_t b[STYLE_RECORD_SIZE];
        read_at(record_offset(t.start, t.record_size, i), b, sizeof b);
        StyleRecord& r = render_tables.styles[i];
        r.flags = b[0];
        const uint8_t* f = b + after_name_gap();
        for (int k = 0; k < 3; ++k) r.values[k] = le_f64(f + 33 + 8 * k);
        r.generation = f[57];
        copy_name(r.font_name, f + 66);
        // Font names are compared in one form, upper case and without extension: "txt.shx" becomes
        // "TXT".
        for (char* p = r.font_name; *p; ++p) {
            if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
        }
        if (char* dot = std::strrchr(r.font_name, '.')) *dot = '\0';
        r.loaded = 0;
        r.font_file = nullptr;
    }
}

const LayerRecord& layer_at(uint16_t index) {
    if (index < tables.layer_count) return tables.layers[index];
    if (tables.layer_count > 0) return tables.layers[0];
    static LayerRecord none;
    // Built anew at each call and shared by all callers, so the reference stays valid after the
    // return.
    none = LayerRecord{};
    none.visible = 1;
    none.name[0] = '0';
    none.colour = reader_colour(7);
    return none;
}

uint8_t checked_linetype(uint16_t index) {
    return index < render_tables.linetype_count ? static_cast<uint8_t>(index) : 0;
}

uint8_t checked_style(uint16_t index) {
    return index < render_tables.style_count ? static_cast<uint8_t>(index) : 0;
}

bool has_wide_layout() {
    // The digits have a fixed width, so byte order is version order: "AC1006" is below "AC1009"
    // and gives false.
    return std::memcmp(drawing.version, "AC1009", 6) >= 0;
}

}  // namespace virda

#include "render/shx_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "geometry/viewport.h"
#include "platform/dos.h"
#include "platform/little_endian.h"
#include "platform/program.h"
#include "render/render_tables.h"

namespace virda {

ShxState shx;

namespace {

FontMessage font_message = nullptr;

constexpr int FROM_START = 0;  // seek origin: the start of the file
constexpr size_t PATH_SIZE = 160;
constexpr size_t SCALE_BYTES = sizeof(double);
// The later form of text fonts begins with its own identification text.
constexpr char UNIFONT_IDENT[] = "AutoCAD-86 unifont 1.0\r\n\x1a";
constexpr size_t UNIFONT_HEADER_SIZE = sizeof UNIFONT_IDENT - 1;
static_assert(SCALE_BYTES + 4 * SHAPE_COUNT == STYLE_FONT_DATA_SIZE,
              "the font data area holds the scale and the 256 offsets");

void set_font_scale(StyleRecord& s, double scale) {
    std::memcpy(s.font_data, &scale, SCALE_BYTES);
}

void set_shape_offset(StyleRecord& s, int shape, uint32_t offset) {
    std::memcpy(s.font_data + SCALE_BYTES + 4 * shape, &offset, 4);
}

// The program file's directory, as the shell derives it from argv[0].
void program_directory(char* out, size_t size) {
    std::snprintf(out, size, "Z:\\%s", platform::program_file_name());
    char* last = std::strrchr(out, '\\');
    if (last) last[1] = '\0';
}

dos::Stream* open_binary(const char* path) {
    // Several styles often name the same font: an exclusive open would refuse the second
    // one and its texts would vanish. Denying writers is enough for a file only read.
    return dos::fopen(path, "rb", dos::SHARE_DENY_WRITE);
}

dos::Stream* search_font_file(const char* font_name) {
    char path[FONT_PATH_SIZE];
    for (int place = 0; place < FONT_SEARCH_PLACES; ++place) {
        if (!font_search_path(place, font_name, path, sizeof path)) continue;
        if (dos::Stream* f = open_binary(path)) return f;
    }
    return nullptr;
}

// Closes the first open file from next_close on, wrapping at the style count.
void close_one_font_file() {
    int count = render_tables.style_count;
    if (count == 0) return;
    if (shx.next_close >= count) shx.next_close = 0;
    for (int k = 0; k < count; ++k) {
        int i = (shx.next_close + k) % count;
        StyleRecord& s = render_tables.styles[i];
        if (!s.font_file) continue;
        dos::fclose(s.font_file);
        s.font_file = nullptr;
        --shx.open_font_count;
        shx.next_close = i;
        return;
    }
    // The count said five but none is open (the files were closed behind its back).
    shx.open_font_count = 0;
}

// Entries of a shape number beyond the index (big fonts and unicode fonts number their
// shapes past 255) are left out; their bytes still count for the place of the ones after them.
void index_shape(uint8_t style, uint16_t number, uint32_t offset, uint16_t length) {
    if (number >= SHAPE_COUNT || length == 0) return;
    set_shape_offset(render_tables.styles[style], number, offset);
    shx.shape_lengths[style][number] = length;
}

// The "shapes 1.0" form: the count at 28, an index of (number, length) pairs, then the
// definitions in index order. True when it is a text font (first shape number 0).
bool read_shapes_index(uint8_t style, const uint8_t* header) {
    dos::Stream* f = render_tables.styles[style].font_file;
    uint16_t first_shape = le_u16(header + 24);
    uint16_t shape_count = le_u16(header + 28);
    uint32_t running = SHX_HEADER_SIZE + 4u * shape_count;
    for (int i = 0; i < shape_count; ++i) {
        uint8_t entry[4];
        if (dos::fread(entry, 1, 4, f) != 4) break;
        uint16_t number = le_u16(entry);
        uint16_t length = le_u16(entry + 2);
        // Shape 0 is the font's description wherever it stands in a text font's index; in a
        // shape file it is left out, so that a defined shape 0 always means a text font.
        if (number != 0 || first_shape == 0) index_shape(style, number, running, length);
        running += length;
    }
    return first_shape == 0;
}

// The "unifont" form: a 32-bit count of entries, the description included; the description
// (a length, then its bytes), then each shape with its number and length before its bytes.
// The entries are found by walking the file, so every length is held to what the file has:
// a cut entry keeps the bytes that are there and ends the walk.
void read_unifont_index(uint8_t style) {
    dos::Stream* f = render_tables.styles[style].font_file;
    if (dos::fseek(f, 0, 2) != 0) return;
    long end = dos::ftell(f);
    uint8_t head[6];
    if (dos::fseek(f, static_cast<long>(UNIFONT_HEADER_SIZE), FROM_START) != 0 ||
        dos::fread(head, 1, sizeof head, f) != sizeof head)
        return;
    uint32_t entries = le_u32(head);
    long pos = static_cast<long>(UNIFONT_HEADER_SIZE + sizeof head);
    auto held = [&](uint16_t length) {
        return static_cast<uint16_t>(std::clamp<long>(end - pos, 0, length));
    };
    uint16_t length = held(le_u16(head + 4));
    index_shape(style, 0, static_cast<uint32_t>(pos), length);
    pos += length;
    for (uint32_t i = 1; i < entries && end - pos >= 4; ++i) {
        uint8_t entry[4];
        if (dos::fseek(f, pos, FROM_START) != 0 || dos::fread(entry, 1, 4, f) != 4) break;
        pos += 4;
        uint16_t number = le_u16(entry);
        length = held(le_u16(entry + 2));
        // Shape 0 is the description: an entry of that number is not a glyph.
        if (number != 0) index_shape(style, number, static_cast<uint32_t>(pos), length);
        pos += length;
    }
}

// Reads the index of the style's open file into its record. A short or damaged file gives
// fewer shapes, never a read outside what the file holds.
void read_font_index(uint8_t style) {
    StyleRecord& s = render_tables.styles[style];
    uint16_t* lengths = shx.shape_lengths[style];
    std::memset(lengths, 0, sizeof shx.shape_lengths[style]);
    for (int i = 0; i < SHAPE_COUNT; ++i) set_shape_offset(s, i, 0);
    set_font_scale(s, 1.0);
    shx.is_text_font[style] = 0;
    s.loaded = 1;

    uint8_t header[SHX_HEADER_SIZE];
    dos::fseek(s.font_file, 0, FROM_START);
    size_t got = dos::fread(header, 1, sizeof header, s.font_file);
    bool text_font = false;
    if (got >= UNIFONT_HEADER_SIZE &&
        std::memcmp(header, UNIFONT_IDENT, UNIFONT_HEADER_SIZE) == 0) {
        read_unifont_index(style);
        text_font = true;
    } else if (got == sizeof header) {
        text_font = read_shapes_index(style, header);
    }

    if (text_font && lengths[0] > 0) {
        shx.is_text_font[style] = 1;
        uint8_t def[256];
        int n = 0;
        uint32_t offset = shape_offset(style, 0);
        if (dos::fseek(s.font_file, static_cast<long>(offset), FROM_START) == 0) {
            size_t want = lengths[0] < sizeof def ? lengths[0] : sizeof def;
            n = static_cast<int>(dos::fread(def, 1, want, s.font_file));
        }
        int k = 0;
        while (k < n && def[k] != 0) ++k;
        int above = k + 1 < n ? def[k + 1] : 0;
        // A font that gives no height above the baseline is drawn at one unit per unit of
        // height rather than divided by zero.
        set_font_scale(s, above > 0 ? 1.0 / above : 1.0);
    }
}

}  // namespace

int font_search_path(int place, const char* font_name, char* out, size_t size) {
    int n = -1;
    const char* vp_dir = viewport_now().directory;
    // A root such as "C:\" already ends in its backslash.
    const char* vp_sep = std::strlen(vp_dir) > 3 ? "\\" : "";
    const char* acad = dos::getenv("ACAD");
    switch (place) {
        case 0:
            n = std::snprintf(out, size, "%s.shx", font_name);
            break;
        case 1: {
            char dir[PATH_SIZE];
            program_directory(dir, sizeof dir);
            n = std::snprintf(out, size, "%s%s.shx", dir, font_name);
            break;
        }
        case 2:
            n = std::snprintf(out, size, "%s%s%s.shx", vp_dir, vp_sep, font_name);
            break;
        case 3:
            if (acad) {
                size_t len = std::strlen(acad);
                const char* sep = len > 0 && acad[len - 1] == '\\' ? "" : "\\";
                n = std::snprintf(out, size, "%s%s%s.shx", acad, sep, font_name);
            } else {
                // Without ACAD the viewport's directory is tried once more.
                n = std::snprintf(out, size, "%s%s%s.shx", vp_dir, vp_sep, font_name);
            }
            break;
        default:
            break;
    }
    return n >= 0 && static_cast<size_t>(n) < size;
}

void ShxState::reset() {
    std::memset(this, 0, sizeof *this);
    loaded_style = NO_LOADED_STYLE;
}

void set_font_message(FontMessage message) {
    font_message = message;
}

void reset_font_state() {
    shx.loaded_style = NO_LOADED_STYLE;
    shx.open_font_count = 0;
    shx.next_close = 0;
}

void close_font_files() {
    for (uint16_t i = 0; render_tables.styles && i < render_tables.style_count; ++i) {
        if (render_tables.styles[i].font_file) dos::fclose(render_tables.styles[i].font_file);
        render_tables.styles[i].font_file = nullptr;
    }
    reset_font_state();
}

double font_scale(uint8_t style) {
    double v = 1.0;
    if (render_tables.styles && style < render_tables.style_count) {
        std::memcpy(&v, render_tables.styles[style].font_data, SCALE_BYTES);
    }
    return v;
}

uint32_t shape_offset(uint8_t style, int shape) {
    uint32_t v = 0;
    if (render_tables.styles && style < render_tables.style_count && shape >= 0 &&
        shape < SHAPE_COUNT) {
        std::memcpy(&v, render_tables.styles[style].font_data + SCALE_BYTES + 4 * shape, 4);
    }
    return v;
}

int open_font(uint8_t style) {
    if (!render_tables.styles || style >= render_tables.style_count) return 0;
    StyleRecord& s = render_tables.styles[style];
    // The style's height says that an earlier search failed.
    if (s.values[0] < 0) return 0;

    // Done as the original does, even when this style's own file is among the five open.
    if (shx.open_font_count >= FONT_FILES_OPEN_MAX) close_one_font_file();

    if (!s.font_file) {
        ++shx.open_font_count;
        s.font_file = search_font_file(s.font_name);
        if (!s.font_file) {
            char name[48];
            std::snprintf(name, sizeof name, "%s.SHX", s.font_name);
            if (font_message) font_message("Can't open:", name);
            --shx.open_font_count;
            s.values[0] = -1.0;
            return 0;
        }
    }
    if (!s.loaded) read_font_index(style);
    shx.loaded_style = style;
    return 1;
}

int read_shape_bytes(int shape, uint8_t* out, int size) {
    uint8_t style = shx.loaded_style;
    if (style == NO_LOADED_STYLE || !render_tables.styles || style >= render_tables.style_count)
        return 0;
    StyleRecord& s = render_tables.styles[style];
    uint32_t offset = shape_offset(style, shape);
    if (!s.font_file || offset == 0 || size <= 0) return 0;
    int length = shx.shape_lengths[style][shape];
    if (length > size) length = size;
    if (dos::fseek(s.font_file, static_cast<long>(offset), FROM_START) != 0) return 0;
    int n = static_cast<int>(dos::fread(out, 1, static_cast<size_t>(length), s.font_file));
    int k = 0;
    while (k < n && out[k] != 0) ++k;  // the name
    if (k >= n) return 0;
    ++k;
    std::memmove(out, out + k, static_cast<size_t>(n - k));
    return n - k;
}

}  // namespace virda

// --info: what the reader made of a drawing, as one JSON object. The entity counts come
// from a walk of our own over the section windows (record_count.h).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dwg/drawing.h"
#include "dwg/entity_types.h"
#include "dwg/extents.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "platform/little_endian.h"
#include "record_count.h"
#include "render_tool.h"

namespace virda::tool {

namespace {

constexpr int NAME_OFFSET = 1, NAME_SIZE = 32;

// ---- JSON ---------------------------------------------------------------------------------

std::string quoted(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned, so that a byte such as 0x84 is not negative and fits the four hex digits,
    // as 0084.
    for (unsigned char ch : s) {
        char buf[8];
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch >= 0x7F) {
            // Bytes outside ASCII are the drawing's own code page: kept as their values.
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity, so these become null. Seventeen significant digits bring back the
// same double when read: 0.1 is written as 0.10000000000000001.
std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string vector3(const Vector3& v) {
    return "[" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + "]";
}

// The index is the entity type and becomes the key, in quotes as JSON requires; types that do not
// occur are left out. Three of type 1 and two of type 7 give {"1": 3, "7": 2}.
std::string counts(const TypeCounts& m) {
    std::string out = "{";
    for (size_t type = 0; type < m.size(); ++type) {
        const uint32_t n = m[type];
        if (n == 0) continue;
        if (out.size() > 1) out += ", ";
        out += "\"" + std::to_string(type) + "\": " + std::to_string(n);
    }
    return out + "}";
}

// Julian day number to the Gregorian calendar date.
void civil_from_julian(int64_t jd, int64_t& y, int64_t& m, int64_t& d) {
    // Each division drops its remainder on purpose. Day 2451545 gives l = 2520114 and n = 68
    // centuries, then i = 99 years, l = 337 and j = 11, which ends as 2000-01-01.
    int64_t l = jd + 68569;
    const int64_t n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t j = 80 * l / 2447;
    d = l - 2447 * j / 80;
    // j counts months with March as 1, so January and February are 11 and 12; the quotient is 1
    // for these two and carries them into the next year.
    l = j / 11;
    m = j + 2 - 12 * l;
    y = 100 * (n - 49) + i + l;
}

std::string date(const DrawingDate& dt) {
    int64_t y, m, d;
    civil_from_julian(dt.julian_day, y, m, d);
    // The milliseconds count from midnight, and a part of a second is dropped: 45296000 becomes
    // 45296 s, written 12:34:56.
    const uint32_t s = dt.milliseconds / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02u:%02u:%02u",
                  static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
                  s / 3600, s / 60 % 60, s % 60);
    return "{\"julian_day\": " + std::to_string(dt.julian_day) +
           ", \"milliseconds\": " + std::to_string(dt.milliseconds) +
           ", \"text\": " + quoted(text) + "}";
}

// A table's names as they stand in the file (a flags byte, then 32 bytes of name). Records
// past the end of the file are left out; count says how many the header announces.
std::string table(const TableDescriptor& t, uint32_t start) {
    std::string names;
    for (uint32_t i = 0; i < t.count; ++i) {
        // Worked out in 64 bits, since start plus count times record size could wrap round in 32
        // and land on a wrong place in the file.
        const uint64_t at = uint64_t(start) + uint64_t(i) * t.record_size + NAME_OFFSET;
        // The whole name must lie inside the file and its offset must fit a signed 32-bit number.
        // Later records do not lie nearer the start, so the loop can end here, however large a
        // count is announced.
        if (at + NAME_SIZE > section.file_size || at > 0x7FFFFFFF) break;
        // The extra zero byte ends a name that fills all 32 bytes; a shorter one ends at its own
        // first zero.
        char name[NAME_SIZE + 1] = {};
        if (dos::fseek(drawing.drawing_file, static_cast<long>(at), 0) != 0) break;
        if (dos::fread(name, 1, NAME_SIZE, drawing.drawing_file) != NAME_SIZE) break;
        if (!names.empty()) names += ", ";
        names += quoted(name);
    }
    return "{\"count\": " + std::to_string(t.count) + ", \"names\": [" + names + "]}";
}

}  // namespace

// The drawing must still be open, as table() reads the names from its file. The object is built
// whole in one string and printed at the end.
void print_drawing_info(const std::string& host_path, const char* dos_path) {
    const Drawing& d = drawing;
    const DrawingHeader& h = d.header;
    const WalkCounts c = count_entities();
    std::string o = "{\n";
    o += "  \"file\": " + quoted(host_path) + ",\n";
    o += "  \"dos_path\": " + quoted(dos_path) + ",\n";
    o += "  \"version\": " + quoted(d.version) + ",\n";
    o += std::string("  \"is_r10\": ") + (d.is_r10 ? "true" : "false") + ",\n";
    o += "  \"file_size\": " + std::to_string(section.file_size) + ",\n";
    o += "  \"sections\": {\"entities_start\": " + std::to_string(h.entities_start) +
         ", \"entities_end\": " + std::to_string(h.entities_end) +
         ", \"blocks_start\": " + std::to_string(h.blocks_start) +
         ", \"extras_start\": " + std::to_string(h.extras_start) + "},\n";
    o += "  \"extents\": {\"min\": " + vector3(d.ext_min) + ", \"max\": " + vector3(d.ext_max) +
         "},\n";
    // d refers to the global drawing and is no copy, so what this call sets there shows in the
    // lines below; it has to come before them.
    find_fit_extents();
    // Indexed by fit_from, so the order must follow its values, which have to stay within 0 to 2.
    static const char* const sources[] = {"header", "measured", "saved_view"};
    o += "  \"fit_extents\": {\"min\": " + vector3(d.fit_min) + ", \"max\": " + vector3(d.fit_max) +
         ", \"from\": \"" + sources[d.fit_from] + "\"},\n";
    o += "  \"saved_view\": {\"centre\": [" + number(d.view_centre_x) + ", " +
         number(d.view_centre_y) + "], \"height\": " + number(d.view_height) +
         ", \"aspect\": " + number(d.view_aspect) +
         ", \"direction\": " + vector3(d.view_direction) +
         ", \"target\": " + vector3(d.view_target) + "},\n";
    o += "  \"ltscale\": " + number(d.ltscale) + ",\n";
    o += "  \"created\": " + date(d.date_created) + ",\n";
    o += "  \"updated\": " + date(d.date_updated) + ",\n";
    o += "  \"edit_time\": {\"days\": " + std::to_string(d.edit_time_days) +
         ", \"milliseconds\": " + std::to_string(d.edit_time_ms) + "},\n";
    o += "  \"layers\": " + table(h.layer_table, h.layer_table.start) + ",\n";
    o += "  \"linetypes\": " + table(h.linetype_table, h.linetype_table.start) + ",\n";
    // Here the start does not come from the descriptor, which is why table() takes it as an
    // argument of its own.
    o += "  \"blocks\": " + table(h.block_table, block_table_start()) + ",\n";
    o += "  \"styles\": " + table(h.style_table, h.style_table.start) + ",\n";
    o += "  \"entities\": " + counts(c.entities) + ",\n";
    o += "  \"erased\": " + counts(c.erased) + ",\n";
    o += "  \"records\": " + std::to_string(c.records) + ",\n";
    // The last member, so no comma follows; one added after it needs a comma here.
    o += "  \"walk_end\": " + quoted(c.end) + "\n";
    o += "}\n";
    // quoted() turns zero bytes into escapes, so no string from the drawing can cut the output
    // short here.
    std::fputs(o.c_str(), stdout);
}

}  // namespace virda::tool

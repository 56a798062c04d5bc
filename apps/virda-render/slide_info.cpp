// --info for a slide: its header as read and the records of one pass that draws nothing.
#include <cstdio>
#include <string>

#include "render_tool.h"
#include "viewer/slide.h"

namespace virda::tool {

namespace {

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch >= 0x7F) {
            char b[8];
            // Six characters and the terminator fit in b because ch is unsigned; a negative char
            // would print eight hex digits.
            std::snprintf(b, sizeof b, "\\u%04x", ch);
            out += b;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

}  // namespace

void print_slide_info(const std::string& host_path, const char* dos_path) {
    const SlideState& s = slide;
    const SlideCounts& c = s.counts;
    std::printf("{\n  \"file\": %s, \"dos_path\": %s,\n", json_string(host_path).c_str(),
                json_string(dos_path).c_str());
    std::printf("  \"kind\": \"slide\", \"identified\": %s,\n", s.identified ? "true" : "false");
    std::printf("  \"form\": \"%s\", \"level\": %d, \"type\": %d, \"byte_order\": \"%s\",\n",
                s.new_form ? "new" : "old", s.level, s.type, s.slide_swap ? "swapped" : "native");
    std::printf("  \"high_x\": %u, \"high_y\": %u, \"aspect\": %.9g, \"hardware_fill\": %u,\n",
                s.high_x, s.high_y, s.aspect_ratio, s.hardware_fill);
    std::printf("  \"records_start\": %ld,\n", s.records_start);
    // The values are matched to the labels by position alone, so a new count must be added at the
    // same place in both lists.
    std::printf(
        "  \"records\": {\"vector\": %u, \"offset_vector\": %u, \"common_endpoint\": %u, "
        "\"colour\": %u, \"fill_start\": %u, \"fill_vertex\": %u, \"polygon\": %u, "
        "\"skipped\": %u, \"end\": %u},\n",
        c.vectors, c.offset_vectors, c.common_endpoints, c.colours, c.fill_starts, c.fill_vertices,
        c.polygons, c.skipped, c.ends);
    // The name goes between the quotes without json_string, so it must hold no quote or backslash.
    std::printf("  \"reading_end\": \"%s\"\n}\n", slide_end_name(s.ended));
}

}  // namespace virda::tool

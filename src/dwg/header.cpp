#include <cmath>
#include <cstring>

#include "display/display_state.h"
#include "dwg/blocks.h"
#include "dwg/drawing.h"
#include "dwg/entity_walk.h"
#include "dwg/extents.h"
#include "dwg/section_windows.h"
#include "dwg/tables.h"
#include "platform/little_endian.h"
#include "render/render_tables.h"
#include "services/messages.h"

namespace virda {

Drawing drawing;

void reset_drawing() {
    drawing = Drawing{};
}

void reset_dwg() {
    tables.reset();
    section.reset();
    reset_drawing();
    entity_state.reset();
    block_nesting.reset();
}

namespace {

constexpr int MAX_PATH_SIZE = 128;

// Little-endian readers over the stream. A field is stored only when all its bytes came,
// so a truncated file leaves the rest of the record as it was.
bool read_exact(uint8_t* bytes, size_t size) {
    return dos::fread(bytes, 1, size, drawing.drawing_file) == size;
}

void read_u32(uint32_t& out) {
    uint8_t b[4];
    if (read_exact(b, 4)) out = le_u32(b);
}
void read_vector(Vector3& out) {
    uint8_t b[24];
    if (!read_exact(b, 24)) return;
    out = {le_f64(b), le_f64(b + 8), le_f64(b + 16)};
}
void skip(long count) {
    dos::fseek(drawing.drawing_file, count, 1);
}

TableDescriptor table_at(const uint8_t* b) {
    return {le_u16(b), le_u16(b + 2), le_u32(b + 6)};
}

void read_header_record() {
    uint8_t b[HEADER_RECORD_SIZE];
    if (!read_exact(b, sizeof b)) return;
    DrawingHeader& h = drawing.header;
    h.entities_start = le_u32(b + 0x00);
    h.entities_end = le_u32(b + 0x04);
    h.blocks_start = le_u32(b + 0x08);
    h.extras_start = le_u32(b + 0x10);
    h.block_table = table_at(b + 0x18);
    h.layer_table = table_at(b + 0x22);
    h.style_table = table_at(b + 0x2C);
    h.linetype_table = table_at(b + 0x36);
    h.view_table = table_at(b + 0x40);
}

void read_header_variables(int use_saved_view) {
    Drawing& d = drawing;
    read_vector(d.ext_min);
    read_vector(d.ext_max);
    skip(32);
    uint8_t b[32];
    if (read_exact(b, 32)) {
        d.view_centre_x = le_f64(b);
        d.view_centre_y = le_f64(b + 8);
        d.view_height = le_f64(b + 24);
    }
    skip(74);
    if (read_exact(b, 8)) d.ltscale = le_f64(b);
    render_tables.ltscale = d.ltscale;
    skip(18);
    if (read_exact(b, 24)) d.view_aspect = le_f64(b + 16);
    skip(6 * 32 + 21);
    read_vector(d.view_direction);
    if (use_saved_view) opening::use_saved_view_direction(d.view_direction);
    skip(6 * 32 + 14);
    read_u32(d.date_created.julian_day);
    read_u32(d.date_created.milliseconds);
    read_u32(d.date_updated.julian_day);
    read_u32(d.date_updated.milliseconds);
    read_u32(d.edit_time_days);
    read_u32(d.edit_time_ms);
    if (d.is_r10) {
        if (dos::fseek(d.drawing_file, VIEW_TARGET_OFFSET, 0) == 0) read_vector(d.view_target);
        opening::add_projected_view_target(d.view_target, d.view_centre_x, d.view_centre_y);
    }
    fit_saved_view(display_state.screen_aspect, d.view_aspect, d.view_centre_x, d.view_centre_y,
                   d.view_height);
}

int fail() {
    opening::opening_failed();
    return 0;
}

}  // namespace

void fit_saved_view(double screen_aspect, double view_aspect, double& centre_x, double& centre_y,
                    double& height) {
    // A file without a usable aspect keeps its view as stored instead of dividing by it.
    if (!(view_aspect > 0) || !std::isfinite(view_aspect) || !(screen_aspect > 0)) return;
    if (screen_aspect >= view_aspect) {
        centre_x += (height * screen_aspect / view_aspect - height) * view_aspect / 2;
    } else {
        double new_height = height * view_aspect / screen_aspect;
        centre_y += (new_height - height) / 2;
        height = new_height;
    }
}

int open_drawing(const char* path, int use_saved_view) {
    char name[MAX_PATH_SIZE];
    size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof name) {
        message_pair("Error opening:", path);
        return fail();
    }
    std::memcpy(name, path, length + 1);

    // Someone editing the drawing holds a lock file of the same name, extension DWK.
    const char last = name[length - 1];
    name[length - 1] = 'K';
    if (dos::Stream* lock = open_shared(name, "rb")) {
        dos::fclose(lock);
        message_pair("The drawing you wish", "to view is in use.");
        return fail();
    }
    name[length - 1] = last;

    // Start from a clean record, so nothing of the previous drawing survives a short file.
    close_drawing();
    drawing = Drawing{};
    drawing.drawing_file = open_shared(name, "rb");
    if (!drawing.drawing_file) {
        // The name from its last backslash on; a bare name (no backslash) is shown whole.
        const char* shown = std::strrchr(name, '\\');
        message_pair("Error opening:", shown ? shown : name);
        return fail();
    }

    uint8_t version[VERSION_BLOCK_SIZE] = {};
    read_exact(version, sizeof version);
    std::memcpy(drawing.version, version, 6);
    drawing.version[6] = '\0';
    // "AC1002" up to "AC1011" share this layout; later strings (and "AC2.10", which sorts
    // above them) are other formats, read as this one they give garbage.
    if (std::memcmp(version, "AC1002", 6) < 0 || std::memcmp(version, "AC1011", 6) > 0) {
        message_pair("Not a drawing or", "unsupported version");
        return fail();
    }
    drawing.is_r10 = std::memcmp(version, "AC1006", 6) >= 0;
    drawing.drawing_handle = dos::fileno(drawing.drawing_file);

    opening::reset_for_new_drawing();
    read_header_record();
    if (!opening::allocate_tables()) {
        message_pair("Insufficient memory to", "display this drawing");
        return fail();
    }
    read_header_variables(use_saved_view);
    if (!opening::read_rest_of_drawing()) return fail();
    drawing.ready = 1;
    // Unset extents are measured now that the entities can be walked: fit again to them.
    if (use_saved_view && extents_unset(drawing.ext_min, drawing.ext_max))
        opening::use_saved_view_direction(drawing.view_direction);
    return 1;
}

void close_drawing() {
    opening::free_drawing_parts();
    if (drawing.drawing_file) dos::fclose(drawing.drawing_file);
    drawing.drawing_file = nullptr;
    drawing.drawing_handle = -1;
    drawing.ready = 0;
}

}  // namespace virda

// mksample: writes SAMPLE.DWG, a small floor plan that shows what the viewer does: layers in
// several colours (one off, one frozen), a dashed linetype, wide and curved polylines, text in
// a style of the built-in font, a door and a window block inserted plain, rotated, scaled
// and as arrays, solids, and a saved view that fits the plan.
#include <cstdio>
#include <numbers>
#include <string>

#include "support/dwg_writer.h"

using namespace virda::test;

namespace {

constexpr double PI = std::numbers::pi;

std::vector<uint8_t> make_sample() {
    DwgWriter w("AC1009");

    HeaderValues& h = w.header;
    h.ext_min = {-0.6, -2.6, 0};
    h.ext_max = {13.6, 8.6, 0};
    h.view_centre_x = 6.5;
    h.view_centre_y = 3.0;
    h.view_height = 12.0;
    h.view_aspect = 1.3;
    h.ltscale = 1;
    h.created_day = 2447958, h.created_ms = 32700000;  // 3/7/1990 9:05
    h.updated_day = 2447963, h.updated_ms = 60300000;  // 3/12/1990 16:45
    h.edit_days = 0, h.edit_ms = 8100000;              // 2:15

    uint16_t dashed = w.add_linetype("DASHED", {0.5, -0.25}, "__ __ __ __ __ __ __ __ __ __");
    uint16_t center =
        w.add_linetype("CENTER", {1.25, -0.25, 0.25, -0.25}, "____ _ ____ _ ____ _ ____");
    w.add_style("TITLE", "txt", 0, 0.8);
    const uint8_t TITLE = 1;

    uint16_t walls = w.add_layer("WALLS", 7);
    uint16_t doors = w.add_layer("DOORS", 3);
    uint16_t windows = w.add_layer("WINDOWS", 4);
    uint16_t furniture = w.add_layer("FURNITURE", 6);
    uint16_t text = w.add_layer("TEXT", 2);
    uint16_t beams = w.add_layer("BEAMS", 5, dashed);
    uint16_t grid = w.add_layer("GRID", -8, center);  // off
    uint16_t notes = w.add_layer("NOTES", 1, 0, 1);   // frozen

    // Blocks. Their layer-0 parts take the layer of each insert.
    uint16_t door = w.begin_block("DOOR", {0, 0, 0});
    w.line({0, 0, 0}, {0, 0.9, 0});
    w.arc({0, 0, 0}, 0.9, 0, PI / 2);
    w.end_block();
    uint16_t window = w.begin_block("WINDOW", {0, 0, 0});
    w.line({0, -0.1, 0}, {1.2, -0.1, 0});
    w.line({0, 0, 0}, {1.2, 0, 0});
    w.line({0, 0.1, 0}, {1.2, 0.1, 0});
    w.line({0, -0.1, 0}, {0, 0.1, 0});
    w.line({1.2, -0.1, 0}, {1.2, 0.1, 0});
    w.end_block();
    uint16_t chair = w.begin_block("CHAIR", {0.2, 0.2, 0});
    w.line({0, 0, 0}, {0.4, 0, 0});
    w.line({0.4, 0, 0}, {0.4, 0.4, 0});
    w.line({0.4, 0.4, 0}, {0, 0.4, 0});
    w.line({0, 0.4, 0}, {0, 0, 0});
    w.line({0, 0.35, 0}, {0.4, 0.35, 0}, {.colour = 1});
    w.end_block();

    // Outer walls: one closed wide polyline, mitred at every corner.
    w.polyline_with({{0, 0}, {12, 0}, {12, 8}, {0, 8}},
                    {.flags = 1, .start_width = 0.2, .end_width = 0.2}, {.layer = walls});
    // Inner walls with door openings.
    w.line({7, 0, 0}, {7, 1.5, 0}, {.layer = walls});
    w.line({7, 2.5, 0}, {7, 8, 0}, {.layer = walls});
    w.line({7, 4, 0}, {9, 4, 0}, {.layer = walls});
    w.line({10, 4, 0}, {12, 4, 0}, {.layer = walls});

    // Doors: the front door plain, the kitchen door rotated, the bedroom door scaled.
    w.insert(door, {3, 0, 0}, {}, {.layer = doors});
    w.insert(door, {7, 1.5, 0}, {.rotation = PI / 2}, {.layer = doors});
    w.insert(door, {9, 4, 0}, {.x_scale = 1.1, .y_scale = 1.1}, {.layer = doors});
    // Windows: two along the south wall as a one-row array, one turned, one stretched.
    w.insert(window, {0.6, 0, 0}, {.columns = 2, .column_spacing = 4.2}, {.layer = windows});
    w.insert(window, {9.0, 0, 0}, {}, {.layer = windows});
    w.insert(window, {12, 5.4, 0}, {.rotation = PI / 2}, {.layer = windows});
    w.insert(window, {2.0, 8, 0}, {.x_scale = 2}, {.layer = windows});

    // Living room: round table with four chairs as a 2 x 2 array, a curved sofa, a plant.
    w.circle({3.5, 5.0, 0}, 0.6, {.layer = furniture});
    w.insert(chair, {2.6, 4.1, 0},
             {.columns = 2, .rows = 2, .column_spacing = 1.8, .row_spacing = 1.8},
             {.layer = furniture});
    w.polyline_with({{0.4, 0.8, -0.25}, {2.6, 0.8}}, {.start_width = 0.15, .end_width = 0.15},
                    {.layer = furniture});
    w.circle({6.3, 7.3, 0}, 0.3, {.layer = furniture, .colour = 3});
    w.circle({6.3, 7.3, 0}, 0.15, {.layer = furniture, .colour = 3});
    // Kitchen: counter, sink and a stove drawn as a solid.
    w.line({7.6, 0.2, 0}, {7.6, 3.4, 0}, {.layer = furniture});
    w.line({7.6, 3.4, 0}, {7.2, 3.4, 0}, {.layer = furniture});
    w.circle({7.45, 2.6, 0}, 0.15, {.layer = furniture});
    w.solid({7.2, 0.6, 0}, {7.6, 0.6, 0}, {7.2, 1.2, 0}, {7.6, 1.2, 0},
            {.layer = furniture, .colour = 1});
    // Bedroom: bed with a pillow.
    w.polyline_with({{9.8, 5.2}, {11.8, 5.2}, {11.8, 7.8}, {9.8, 7.8}}, {.flags = 1},
                    {.layer = furniture});
    w.line({9.8, 7.2, 0}, {11.8, 7.2, 0}, {.layer = furniture});
    w.arc({10.8, 7.8, 0}, 0.45, PI, 2 * PI, {.layer = furniture});

    // Overhead beams on the dashed layer, one with its linetype given explicitly.
    w.line({0, 2.7, 0}, {7, 2.7, 0}, {.layer = beams});
    w.line({0, 5.4, 0}, {7, 5.4, 0}, {.layer = beams});
    w.line({8.2, 0.2, 0}, {8.2, 3.4, 0},
           {.layer = furniture, .linetype = uint8_t(dashed)});  // wall cabinets

    // Room names and the title.
    w.text({2.2, 2.0, 0}, 0.45, "LIVING", {.style = TITLE}, {.layer = text});
    w.text({8.4, 2.2, 0}, 0.35, "KITCHEN", {.style = TITLE}, {.layer = text});
    w.text({7.6, 6.2, 0}, 0.35, "BED", {.rotation = PI / 2, .style = TITLE}, {.layer = text});
    w.text({0, -1.6, 0}, 0.6, "SAMPLE FLOOR PLAN", {}, {.layer = text});
    w.text({0, -2.4, 0}, 0.3, "Scale 1:100", {}, {.layer = text});
    // North arrow.
    w.solid({13, 6.5, 0}, {12.7, 5.6, 0}, {13, 5.9, 0}, {13.3, 5.6, 0},
            {.layer = text, .colour = 1});
    w.text({12.85, 6.7, 0}, 0.35, "N", {}, {.layer = text});

    // A planning grid on a layer that is off, and a note on a frozen one.
    for (int x = 0; x <= 12; x += 3)
        w.line({double(x), -0.5, 0}, {double(x), 8.5, 0}, {.layer = grid});
    for (int y = 0; y <= 8; y += 4)
        w.line({-0.5, double(y), 0}, {12.5, double(y), 0}, {.layer = grid});
    w.text({8, -1.6, 0}, 0.3, "CHECK WALL THICKNESS", {}, {.layer = notes});

    (void)center;
    return w.build();
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "SAMPLE.DWG";
    std::vector<uint8_t> bytes = make_sample();
    if (!write_host_file(path, bytes)) {
        std::fprintf(stderr, "mksample: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return 0;
}

#include "shell/direct_view.h"

#include "config/device_config.h"
#include "dwg/drawing.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/program.h"
#include "shell/start_up.h"

namespace virda {

namespace {

// Julian day number to year, month and day (Gregorian calendar).
void civil_from_julian(uint32_t jd, int* year, int* month, int* day) {
    long a = static_cast<long>(jd) + 32044;
    long b = (4 * a + 3) / 146097;
    long c = a - 146097 * b / 4;
    long d = (4 * c + 3) / 1461;
    long e = c - 1461 * d / 4;
    long m = (5 * e + 2) / 153;
    *day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    *month = static_cast<int>(m + 3 - 12 * (m / 10));
    *year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

void print_date(const char* label, const DrawingDate& date) {
    int y = 0, mo = 0, d = 0;
    civil_from_julian(date.julian_day, &y, &mo, &d);
    uint32_t seconds = date.milliseconds / 1000;
    platform::std_printf("%-10s%02d/%02d/%04d  %02u:%02u:%02u\n", label, mo, d, y,
                         static_cast<unsigned>(seconds / 3600 % 24),
                         static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
}

void print_table(const char* name, const TableDescriptor& t) {
    platform::std_printf("  %-10s%5u records of %4u bytes at %lu\n", name, t.count, t.record_size,
                         static_cast<unsigned long>(t.start));
}

}  // namespace

void show_drawing_summary(const char* path) {
    const Drawing& d = drawing;
    const DrawingHeader& h = d.header;
    con::clrscr();
    platform::std_printf("%s\n", path);
    platform::std_printf("Version   %s%s\n", d.version, d.is_r10 ? "" : " (no 3D fields)");
    platform::std_printf("Extents   %g,%g,%g to %g,%g,%g\n", d.ext_min.x, d.ext_min.y, d.ext_min.z,
                         d.ext_max.x, d.ext_max.y, d.ext_max.z);
    platform::std_printf("Entities  %lu to %lu, blocks at %lu\n",
                         static_cast<unsigned long>(h.entities_start),
                         static_cast<unsigned long>(h.entities_end),
                         static_cast<unsigned long>(h.blocks_start));
    platform::std_printf("Tables\n");
    print_table("Blocks", h.block_table);
    print_table("Layers", h.layer_table);
    print_table("Styles", h.style_table);
    print_table("Linetypes", h.linetype_table);
    print_table("Views", h.view_table);
    print_date("Created", d.date_created);
    print_date("Updated", d.date_updated);
    platform::std_printf("Press a key");
    bios::read_key();
}

void view_file_directly(const char* path, int kind) {
    if (kind == FILE_SLIDE) {
        con::clrscr();
        platform::std_printf("%s\nslide\nPress a key", path);
        bios::read_key();
        return;
    }
    if (open_drawing(path, config_state.device.start_with_last_view))
        show_drawing_summary(path);
    close_drawing();
}

}  // namespace virda

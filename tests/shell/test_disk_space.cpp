// The free and used space of the current drive on the file manager's screen.
#include <cstdio>
#include <string>

#include "files/disk_space.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

class DiskSpace : public ShellMachine {};

TEST_F(DiskSpace, FreeAndUsedBytesAtTheirPlacesOverOlderFigures) {
    struct Case {
        const char* name;
        uint8_t drive;
        bool measured;  // the drive exists
    };
    const Case cases[] = {{"C:", 3, true}, {"D:", 4, true}, {"missing Q:", 17, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shell.current_drive = k.drive;
        // Longer figures from before, and a window elsewhere, must not show through.
        con::window(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS);
        for (int row : {17, 18}) {
            con::gotoxy(19, row);
            con::cputs("88888888888|");
        }
        con::window(39, 2, 79, 18);
        show_disk_space();

        long free_bytes = 0, used_bytes = 0;
        dos::DiskFree f{};
        if (k.measured) {
            ASSERT_EQ(dos::disk_free(k.drive, &f), 0);
            const long cluster = long{f.sectors_per_cluster} * f.bytes_per_sector;
            free_bytes = f.available_clusters * cluster;
            used_bytes = f.total_clusters * cluster - free_bytes;
        }
        const std::vector<std::string> rows = screen_rows();
        for (int i = 0; i < 2; ++i) {
            // Padded to nine columns; a ten-digit figure (a 2 GB disk) takes one more.
            char figure[24];
            std::snprintf(figure, sizeof figure, "%-9ld", i == 0 ? free_bytes : used_bytes);
            const std::string old = "88888888888|";
            const std::string expected = figure + old.substr(std::string(figure).size());
            EXPECT_EQ(rows[16 + i].substr(18, old.size()), expected) << i;
        }
    }
}

}  // namespace
}  // namespace virda::test

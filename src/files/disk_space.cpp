#include "files/disk_space.h"

#include <cstdint>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "services/shell_state.h"

namespace virda {

void show_disk_space() {
    dos::DiskFree space{};
    if (dos::disk_free(shell.current_drive, &space) != 0) space = dos::DiskFree{};
    // Clusters x sectors x bytes per sector; the drive layer keeps each product below 2^31,
    // so the figures are those of 32-bit arithmetic.
    const int64_t per_cluster = int64_t{space.sectors_per_cluster} * space.bytes_per_sector;
    const int64_t free_bytes = space.available_clusters * per_cluster;
    const int64_t total_bytes = space.total_clusters * per_cluster;
    con::window(1, 1, bios::TEXT_COLUMNS, bios::TEXT_ROWS);
    con::gotoxy(19, 17);
    con::cprintf("%-9ld", static_cast<long>(free_bytes));
    con::gotoxy(19, 18);
    con::cprintf("%-9ld", static_cast<long>(total_bytes - free_bytes));
}

}  // namespace virda

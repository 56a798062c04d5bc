#pragma once
// The free and used space of the current drive on the file manager's screen.

namespace virda {

// Free bytes at column 19, row 17 and used bytes (total - free) at column 19, row 18 of
// the whole text screen, each as "%-9ld" in the current attribute. The text window is left
// as the whole screen. A drive DOS cannot measure shows 0 for both.
void show_disk_space();

}  // namespace virda

#pragma once
// The start-up banner of the file manager.

namespace virda {

// Clears the screen and writes "Virda! v5.0" at column 34, row 9.
void show_banner();

}  // namespace virda

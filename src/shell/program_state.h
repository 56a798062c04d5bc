#pragma once
// The whole program's state back to what it is at start, subsystem by subsystem from the
// bottom up, with the hooks through which lower pieces reach higher ones installed again.
// Start-up, tests, fuzz targets and benchmarks all begin here. The platform layer (drives,
// BIOS, kit, interrupts) is set up by its own calls before.
namespace virda {

void reset_program_state();

}  // namespace virda

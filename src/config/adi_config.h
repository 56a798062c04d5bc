#pragma once
// virdaadi's configuration of its ADI display driver: the [A] screen (option word and
// interrupt), and on saving the driver's display description, kept in VIRDAADI.PRM for a
// start from inside the CAD program.
#include <cstdint>

namespace virda {

// The [A] screen: edits adi_options and adi_interrupt of the configuration.
void configure_adi_display();
// Has the driver at `interrupt` fill in its display description; a driver that is missing,
// refuses or has no packet interface ends the program with status 1 after its message.
void set_up_adi_display(int interrupt, uint16_t options);
// VIRDAADI.PRM in the program's directory, replaced whole; status 1 when it cannot be.
void write_adi_parameters();

// The interrupt prompt's rule: "" keeps the number, two hexadecimal digits (either case)
// give it; -1 for anything else (read again).
int parse_adi_interrupt(const char* typed);

}  // namespace virda

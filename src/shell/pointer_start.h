#pragma once
// Starting and releasing the configured pointing device at the program's start and end.
// The devices' own opening and polls are pointer input's (config/pointer.h).

namespace virda {

// Opens the device of the configured pointer kind; a device that cannot be opened ends
// the program through fatal_error with its message.
void start_pointer_device();
// At the end of the program: the digitizer is closed unless started from the CAD program
// ("/ACAD"); otherwise a configured kit mouse device is stopped.
void release_pointer_device();

}  // namespace virda

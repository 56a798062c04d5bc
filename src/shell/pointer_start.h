#pragma once
// Starting and releasing the configured pointing device at the program's start and end.
// The polls of the devices belong to pointer input; only their opening is here.

namespace virda {

// Opens the device of the configured pointer kind; a device that cannot be opened ends
// the program through fatal_error with its message.
void start_pointer_device();
// At the end of the program: the digitizer is closed unless started from the CAD program
// ("/ACAD"); otherwise a configured kit mouse device is stopped.
void release_pointer_device();

// The ADI digitizer at interrupt 0x79: open (fatal when missing or refusing) and close.
void digitizer_open();
void digitizer_close();

constexpr int DIGITIZER_INTERRUPT = 0x79;

}  // namespace virda

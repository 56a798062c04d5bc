#pragma once
// Chooses the host by VIRDA_HOST ("sdl", the default, or "headless"), brings the machine up
// and runs a program on it; returns only through the program's end (exit_program).
#include "platform/program.h"

namespace virda::host {

using ProgramMain = int (*)(int argc, char** argv);

// argc/argv are the host's; the program receives the DOS argument vector.
[[noreturn]] void run_program(int argc, char** argv, platform::Variant variant,
                              ProgramMain program);

}  // namespace virda::host

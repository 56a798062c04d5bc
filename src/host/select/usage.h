#pragma once
// What the programs say about themselves on the host's command line: -h/--help and
// --version, answered before any part of the machine starts.
#include "platform/program.h"

namespace virda::host {

// True (after printing the usage text or the version on stdout) when an argument asks for
// it; the caller then ends with status 0.
bool answer_help_or_version(int argc, char** argv, platform::Variant variant);

}  // namespace virda::host

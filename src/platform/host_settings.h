#pragma once
// The host settings (VIRDA_* variables) checked before the machine starts, so that a
// slip in one is reported instead of silently taken for something else.
#include <string>

namespace virda::platform {

// "" when every host setting is well formed; otherwise one line naming the variable, its
// value and the fault ("VIRDA_DRIVES=garbage: ...").
std::string host_settings_fault();

}  // namespace virda::platform

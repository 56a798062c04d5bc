#pragma once
// The items of a host setting written as a list ("adi-display@7A,adi-digitizer@79",
// "C=/home/me/drawings;D=/mnt/archive"), so the reader and the check of a setting split it
// alike.
#include <string>
#include <vector>

namespace virda::platform {

// In order, empty items included (an empty text is one empty item); with trim, blanks
// around each item are dropped, being a typing slip rather than part of it.
std::vector<std::string> setting_items(const std::string& text, char separator, bool trim);

}  // namespace virda::platform

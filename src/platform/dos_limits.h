#pragma once
// The sizes of DOS names, terminator included, for the buffers that hold them.
namespace virda::dos {

constexpr int NAME_SIZE = 13;  // an 8.3 name with its dot: "FILENAME.EXT"
constexpr int PATH_SIZE = 80;  // a full path, drive and backslash included

}  // namespace virda::dos

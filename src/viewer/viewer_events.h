#pragma once
// One input poll of the viewer (written with the viewing loop): the pointer moves x and y,
// event receives the pointer event (-1 none, 0 moved, 1 second button, 4 pick), key the
// viewer's command code (0 none, 1 Esc, above 100 a menu entry and item), brk the break
// flag. in_list: only Esc passes of the commands; digits: the top-row digits come back as
// their characters.
#include <cstdint>

namespace virda {

void read_viewer_event(int16_t& x, int16_t& y, int16_t& event, int16_t& key, bool& brk,
                       bool in_list, bool digits);

}  // namespace virda

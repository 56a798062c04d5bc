#pragma once
// The crosshair cursor: a horizontal and a vertical line across the current viewport,
// drawn by exclusive-or so that drawing it again takes it off.
#include <cstdint>

namespace virda {

// Draws it at its position and marks it drawn (a second show takes it off again).
void crosshair_show();
// Takes it off at the old position when drawn, stores the new one (drawing_port
// coordinates) and draws it there again when it was drawn.
void crosshair_move(int16_t x, int16_t y);
// Takes it off when drawn.
void crosshair_hide();

}  // namespace virda

#pragma once
// Leaving the graphics screen for the text screen, as the messages' restore of the text
// screen needs it (installed as a hook, the messages sitting below the display).
namespace virda {

void leave_graphics_mode();

}  // namespace virda

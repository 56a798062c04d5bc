#pragma once
// The window host: one SDL window showing the text or graphics screen, keyboard and mouse
// to the BIOS and the kit, the speaker as a short tone.
#include "platform/host_link.h"

namespace virda::host {

// Opens the window. Null, with a message on stderr naming VIRDA_HOST=headless, when no
// display is available (including SDL quietly falling back to its offscreen or dummy
// driver when SDL_VIDEODRIVER did not ask for one).
platform::Host* open_sdl_host();

}  // namespace virda::host

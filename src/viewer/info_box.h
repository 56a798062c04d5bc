#pragma once
// The drawing information box of the menu bar's last entry: the directory of the current
// viewport's file, when the drawing was created and last saved, and how long it has been
// edited.

namespace virda {

// Shows the box at the top left of the drawing area until EXIT is picked or a key is
// pressed, then takes it away; the menu port is current afterwards. virda puts back the
// screen it saved under the box. virdaadi keeps no copy: it frees the drawing's stream
// buffers while the box is up, draws the other viewports again and returns true, and the
// caller then has the current viewport drawn again as well.
bool show_drawing_information();

}  // namespace virda

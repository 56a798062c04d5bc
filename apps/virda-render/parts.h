#pragma once
// A large drawing drawn by several processes at once: its entity section cut into parts
// (dwg/walk_parts.h), each part walked by a process of its own into a picture of its own,
// and the pictures laid over the screen in the order of the parts.

namespace virda::tool {

// Draws the open drawing into the current viewport as draw_viewport_drawing does, in parts.
// asked: the number of parts, or 0 to choose by the size of the entity section and the
// processors this run may use. Returns false when it did not draw (one part only, or a part
// that failed): the caller then draws the drawing whole, which redoes whatever was drawn.
bool draw_in_parts(int asked);

}  // namespace virda::tool

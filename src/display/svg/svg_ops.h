#pragma once
// A display back-end that keeps the picture as vectors: it hands every operation to the
// back-end under it (which keeps the ports, the clip and the pixels) and records what lands
// on the screen as SVG shapes in screen pixels. Lines, rectangles and the scan lines of a
// fill come through it exactly as the viewer draws them, so the vectors are the viewer's
// picture. Text in the kit's font, inversions, saved areas and exclusive-or marks belong
// to menus and pointers and are not recorded.
#include <string>

#include "display/display_ops.h"

namespace virda {

// The recording table over `under` (the kit's for virda); starts an empty record. Only one
// recording runs at a time.
const DisplayOps& svg_display_ops(const DisplayOps& under);

// What has been recorded, as an SVG document whose view box is `view` (screen pixels,
// inclusive edges) and whose size is that of the view box. Shapes wholly outside it are left
// out.
std::string svg_document(const Rect& view);

// Drops what has been recorded.
void reset_svg_record();

}  // namespace virda

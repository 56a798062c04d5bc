#pragma once
// The extents a drawing's view is fitted to. Most drawings store theirs in the header, but
// many real ones store the "unset" box (min 1e20, max -1e20) even with content: fitted to
// that, everything lands on one pixel. Their extents are measured instead, by a walk that
// draws nothing.
#include <cstdint>

#include "geometry/vector.h"

namespace virda {

enum ExtentsSource : uint8_t {
    EXTENTS_HEADER = 0,  // the header's extents
    EXTENTS_MEASURED,    // measured from the entities, inserts expanded
    EXTENTS_SAVED_VIEW,  // unset and nothing drawn: the saved view's window
};

// Min above max on any axis, or a value that is not finite.
bool extents_unset(const Vector3& min, const Vector3& max);

// The extents the view is fitted to (drawing.fit_min, fit_max, fit_from): the header's when
// set; else measured, once per opening, while the drawing is open with its tables read; else
// those measured last (a closed drawing), or the unset ones when none were.
void find_fit_extents();

// Gives the current viewport the direction (x, y, z) and fits it to the drawing's extents.
void fit_view_to_drawing(double x, double y, double z);

}  // namespace virda

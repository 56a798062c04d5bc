/*
 * Puts the whole geometry layer back to its start state by running each module's own reset; none
 * reads another's state, so their order is free.
 */
#include "geometry/geometry_state.h"

#include "geometry/inserts.h"
#include "geometry/view.h"
#include "geometry/viewport.h"

namespace virda {

void reset_geometry() {
    reset_viewports();
    reset_viewing();
    set_linetype_query(nullptr);
    set_world_probe(nullptr);
    reset_inserts();
}

}  // namespace virda

#pragma once
// What the arc drawers need of the insert stack and of the entity's own coordinate system.
#include "geometry/inserts.h"  // insert_scale

namespace virda {

// The point, given in the coordinate system of entity_extrusion, in world coordinates.
void entity_to_world(double& x, double& y, double& z);

}  // namespace virda

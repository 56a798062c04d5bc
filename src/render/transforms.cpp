/*
 * Rewrites a point in place through the current entity's extrusion, without testing has_extrusion
 * first.
 */
#include "render/transforms.h"

#include "geometry/vector.h"
#include "render/entity_attributes.h"

namespace virda {

void entity_to_world(double& x, double& y, double& z) {
    Vector3 p{x, y, z};
    extrusion_to_world(p, p, current_entity.entity_extrusion);
    x = p.x, y = p.y, z = p.z;
}

}  // namespace virda

#pragma once
// The stack of block-reference transforms that are active while a block's entities are drawn.

namespace virda {

// A zeroed root frame as the only frame; callers free an older stack first.
void reset_inserts();
// Frees every frame, the root included.
void free_inserts();
// Carries a point from the innermost block's coordinates to world coordinates, in place.
// With only the root on the stack the point is unchanged.
void apply_inserts(double& x, double& y, double& z);

}  // namespace virda

#include "geometry/inserts.h"

namespace virda {

// No frame can be pushed yet: the stack is only ever its root, which is never applied.
void reset_inserts() {}
void free_inserts() {}
void apply_inserts(double&, double&, double&) {}

}  // namespace virda

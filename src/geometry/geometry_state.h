#pragma once
// The geometry subsystem's state as a whole: the viewports, the viewing transformation with
// its linetype query and extents probe, and the insert frames.
namespace virda {

// Everything back to program start: one viewport, no view, a root insert frame only, no
// query or probe installed.
void reset_geometry();

}  // namespace virda

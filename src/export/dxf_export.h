#pragma once
// The open drawing as an ASCII DXF file of release 12: the header's extents, the linetype,
// layer and style tables, every block definition with its entities, and the drawing's own
// entities. Blocks are kept as blocks: inserts and dimensions refer to them by name, as in
// the drawing. The entities come from the walk that draws the picture, handed over beside
// drawing them.
#include <string>

namespace virda {

// Before the drawing is walked: the tables are read and the walk's entities are collected
// from now on.
void begin_dxf_export();

// After the walk (the drawing still open): the block definitions are walked on their own,
// drawing nothing, and the file is written. 1 on success, 0 (message on stderr) when it
// cannot be written.
int finish_dxf_export(const std::string& path);

}  // namespace virda

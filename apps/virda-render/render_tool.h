#pragma once
// virda-render: the program's libraries run as a command-line renderer. The pieces the
// main file calls: the facts of a drawing or a slide as JSON.
#include <string>

namespace virda::tool {

// Prints one JSON object describing the open drawing (header values, table names, the
// entity counts of a walk over the entity section) on standard output. host_path is the
// file as named on the command line.
void print_drawing_info(const std::string& host_path, const char* dos_path);

// The open slide's header and the counts of one pass over its records (run first), as one
// JSON object.
void print_slide_info(const std::string& host_path, const char* dos_path);

}  // namespace virda::tool

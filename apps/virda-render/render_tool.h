#pragma once
// virda-render: the program's libraries run as a command-line renderer. The pieces the
// main file calls: the facts of a drawing or a slide as JSON, the batch of many files and
// the contact sheet of a directory.
#include <string>
#include <vector>

namespace virda::tool {

// Prints one JSON object describing the open drawing (header values, table names, the
// entity counts of a walk over the entity section) on standard output. host_path is the
// file as named on the command line.
void print_drawing_info(const std::string& host_path, const char* dos_path);

// The open slide's header and the counts of one pass over its records (run first), as one
// JSON object.
void print_slide_info(const std::string& host_path, const char* dos_path);

// Many files converted by running this tool once per file, jobs at a time, so that a file
// that fails (or brings its run down) costs only itself.
struct BatchRequest {
    std::vector<std::string> inputs;       // files, and directories of drawings and slides
    std::vector<std::string> render_args;  // the picture's options, for every file
    bool png = true, svg = false, dxf = false;
    std::string out_dir;  // empty: beside each input
    bool recursive = false;
    int jobs = 1;
};

// Converts every file, printing a progress line on a terminal and a summary on standard
// output. 0 when every file converted, 1 when any was refused.
int run_batch(const BatchRequest& request);

// One PNG of every drawing and slide in dir, each a small picture with its name below.
// 0 on success, 1 when there is nothing to show or the sheet cannot be written.
int make_sheet(const std::vector<std::string>& render_args, const std::string& dir,
               const std::string& output, int jobs);

}  // namespace virda::tool

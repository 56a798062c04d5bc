#pragma once
// Runs of this same tool, several at a time: for the batch and the contact sheet.
#include <string>
#include <vector>

namespace virda::tool {

struct ToolRun {
    std::string input;              // as named, for the progress line and the summary
    std::vector<std::string> args;  // after the program's name
    std::string out_dir;            // made before the run when it is not there
    bool ok = false;                // the run ended with status 0
    std::string reason;             // otherwise what it said, or how it ended
};

// Seconds a single file may take before its run is ended as hanging.
inline constexpr int RUN_TIME_LIMIT = 300;

// Runs each, jobs at a time; on a terminal a progress line on stderr names the file last
// started and how many are done.
void run_tools(std::vector<ToolRun>& runs, int jobs, const char* verb);

}  // namespace virda::tool

#pragma once
// The command line as a Linux user types it, turned into what the DOS program expects.
#include <string>
#include <vector>

namespace virda::host {

// Every argument after the program's name: one that names an existing host file or
// directory becomes its DOS path (dos::dos_path_of_host_path), as does a name without
// extension whose .dwg exists, unless the program finds that file by the name as typed; the
// program's own switches and everything else stay as they are. Needs the drive table.
std::vector<std::string> host_arguments_to_dos(int argc, char** argv);

}  // namespace virda::host

#pragma once
// The program's entry: start-up order, direct viewing or the file manager passes, and exit.

namespace virda {

// argv as DOS hands it over (argv[0] is the program file's DOS path). Returns the status.
int program_main(int argc, char** argv);

}  // namespace virda

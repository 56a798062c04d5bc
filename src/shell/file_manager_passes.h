#pragma once
// The file manager passes of the main loop: banner, a fresh catalogue of the drive (or of
// the directory named on the command line, in the first pass), the command screen and the
// directory level, repeated while the directory level asks for a new catalogue.

namespace virda {

// argc and argv as start-up left them (upper-cased); a directory argument used by the first
// pass is removed from them.
void run_file_manager(int& argc, char** argv);

// The catalogue of the directory of a file viewed from the command line (its root that
// directory, its files only), so that the viewer steps to the neighbouring files.
void catalogue_start_directory();

}  // namespace virda

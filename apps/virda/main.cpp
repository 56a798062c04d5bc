/*
 * Hands the command line to the host runner, with program_main as the program to run.
 */
#include "host/select/select.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
    virda::host::run_program(argc, argv, virda::platform::Variant::virda, virda::program_main);
}

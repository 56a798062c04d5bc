/*
 * Takes a program from the host's command line to its exit status. Help, version and settings
 * faults are settled first; then a host is set, the machine started, the arguments translated and
 * the program called. Every path ends in exit_program: 0 for help or version, 1 when the window or
 * machine does not come up, 2 for bad settings, otherwise the program's own result.
 */
#include "host/select/select.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/sdl/sdl_host.h"
#include "host/select/host_arguments.h"
#include "host/select/usage.h"
#include "platform/host_link.h"
#include "platform/host_settings.h"

namespace virda::host {

void run_program(int argc, char** argv, platform::Variant variant, ProgramMain program) {
    platform::set_variant(variant);
    if (answer_help_or_version(argc, argv, variant)) platform::exit_program(0);
    if (std::string fault = platform::host_settings_fault(); !fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        platform::exit_program(2);
    }
    const char* which = std::getenv("VIRDA_HOST");
    // Static, because set_host is given its address and the object must outlive this block.
    static HeadlessHost headless;
    if (!which || !*which || std::strcmp(which, "sdl") == 0) {
        platform::Host* window = open_sdl_host();
        if (!window) platform::exit_program(1);
        platform::set_host(window);
    } else if (std::strcmp(which, "headless") == 0) {
        HeadlessSettings settings;
        std::string error;
        if (!headless_settings_from_environment(&settings, &error) ||
            !headless.load(settings, &error)) {
            std::fprintf(stderr, "headless: %s\n", error.c_str());
            platform::exit_program(2);
        }
        platform::set_host(&headless);
    } else {
        std::fprintf(stderr, "VIRDA_HOST=%s: unknown host (use sdl or headless)\n", which);
        platform::exit_program(2);
    }
    if (!platform::start_machine()) platform::exit_program(1);
    std::vector<std::string> translated = host_arguments_to_dos(argc, argv);
    std::vector<char*> host_argv{argc > 0 ? argv[0] : nullptr};
    // The pointers reach into the strings of translated, which must stay unchanged while host_argv
    // is in use.
    for (std::string& arg : translated) host_argv.push_back(arg.data());
    host_argv.push_back(nullptr);
    // The closing null is not counted: a name and two arguments make four entries and a count of
    // 3.
    const int count = static_cast<int>(host_argv.size()) - 1;
    char** dos_argv = platform::dos_arguments(count, host_argv.data());
    platform::exit_program(program(count, dos_argv));
}

}  // namespace virda::host

#include "host/select/select.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/headless/headless.h"
#include "host/sdl/sdl_host.h"
#include "platform/host_link.h"

namespace virda::host {

void run_program(int argc, char** argv, platform::Variant variant, ProgramMain program) {
    platform::set_variant(variant);
    const char* which = std::getenv("VIRDA_HOST");
    static HeadlessHost headless;
    if (!which || !*which || std::strcmp(which, "sdl") == 0) {
        platform::Host* window = open_sdl_host();
        if (!window) platform::exit_program(1);
        platform::set_host(window);
    } else if (std::strcmp(which, "headless") == 0) {
        HeadlessSettings settings;
        std::string error;
        if (!headless_settings_from_environment(&settings, &error) || !headless.load(settings, &error)) {
            std::fprintf(stderr, "headless: %s\n", error.c_str());
            platform::exit_program(2);
        }
        platform::set_host(&headless);
    } else {
        std::fprintf(stderr, "VIRDA_HOST=%s: unknown host (use sdl or headless)\n", which);
        platform::exit_program(2);
    }
    if (!platform::start_machine()) platform::exit_program(1);
    char** dos_argv = platform::dos_arguments(argc, argv);
    platform::exit_program(program(argc, dos_argv));
}

}  // namespace virda::host

#include "platform/host_link.h"

#include <cstdio>

#include "platform/program.h"

namespace virda::platform {
namespace {

// In place until a real host is installed: it has no input to give, so a wait for input
// ends the run the way an exhausted script does, instead of hanging.
class NullHost final : public Host {
  public:
    void idle() override {
        std::fputs("headless: input script exhausted\n", stderr);
        std::fflush(stderr);
        exit_program(3);
    }
    void pump() override {}
    void screen_changed() override {}
    void sound(int, int) override {}
    void shutdown(int) override {}
};

NullHost null_host;
Host* current_host = &null_host;

}  // namespace

void set_host(Host* host) {
    current_host = host ? host : &null_host;
}

Host& host() {
    return *current_host;
}

void shown_file(const char* dos_path) {
    current_host->showing(dos_path);
}

}  // namespace virda::platform

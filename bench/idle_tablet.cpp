// A tablet on a pty for the idle benchmark: prints the pty's path, then answers the program
// as a tablet at rest does (every report the same) until its standard input closes.
#include <unistd.h>

#include <cstdio>

#include "support/test_tablet.h"

int main() {
    virda::test::TestTablet tablet;
    if (tablet.device().empty()) {
        std::fprintf(stderr, "idle_tablet: no pty can be made\n");
        return 1;
    }
    tablet.place(4000, 4000);
    std::printf("%s\n", tablet.device().c_str());
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    std::fprintf(stderr, "idle_tablet: %d reports asked\n", tablet.reports_asked());
    return 0;
}

#pragma once
// What the end-to-end tests read off a finished headless run.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace virda::test {

// Beeps the run made (VIRDA_TRACE=1 prints a "beep" line for each).
inline int beeps(const RunResult& r) {
    int n = 0;
    for (size_t at = r.err.find("beep"); at != std::string::npos; at = r.err.find("beep", at + 1))
        ++n;
    return n;
}

// The program ended by its own command with status 0, not by the script running out.
inline void expect_clean_end(const RunResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("exhausted"), std::string::npos) << r.err;
}

}  // namespace virda::test

#pragma once
// Running the real programs (or any program) from tests: arguments, environment, working
// directory, a time limit, and what came back. Also a scratch directory that removes itself.
#include <map>
#include <string>
#include <vector>

#include "support/default_config.h"

namespace virda::test {

struct RunOptions {
    std::vector<std::string> args;           // after the program's own name
    std::map<std::string, std::string> env;  // set on top of the test's environment
    std::vector<std::string> unset;          // removed from it
    std::string cwd;                         // empty: the test's own
    int timeout_ms = 30000;                  // then the program is killed
    // When env names a VIRDA_HOME without a VIRDADEV.CFG, one with the default settings is
    // written there first, so the program starts instead of entering its configuration
    // menu. False: the home is left as it is (a first start).
    bool default_config = true;
};

struct RunResult {
    int status = -1;  // exit status; -1 when killed by a signal or not started
    bool timed_out = false;
    std::string out, err;
};

RunResult run_program(const std::string& program, const RunOptions& options);

// A fresh directory under the system's temporary directory, removed with its contents.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& tag = "virda");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Makes a sub-directory (and its parents); returns its path.
    std::string make_dir(const std::string& name) const;

  private:
    std::string path_;
};

// Whole contents of a host file ("" when it cannot be read).
std::string read_host_text(const std::string& path);

// A text split into its lines, without their line ends.
std::vector<std::string> split_lines(const std::string& text);

// A machine for running the programs headless: drive C:, the program's home Z: and the
// snapshot folder, each a fresh directory.
struct HeadlessMachine {
    explicit HeadlessMachine(const std::string& tag) : root(tag) {}
    ScratchDir root;
    std::string c = root.make_dir("c");
    std::string home = root.make_dir("home");
    std::string shots = root.make_dir("shots");

    // The headless host with this key script, C: and Z: here, no resident drivers, and the
    // test's own swap-memory variables and trace setting removed.
    RunOptions options(const std::string& keys) const;
    // A text-mode snapshot ("" when there is none).
    std::string text_shot(const std::string& name) const {
        return read_host_text(shots + "/" + name + ".txt");
    }
};

}  // namespace virda::test

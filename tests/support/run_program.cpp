/*
 * Runs a program as a child process, captures its output and error streams through two pipes, and
 * supplies the scratch directories and text helpers that tests build such runs from. A run writes
 * the default configuration if wanted, forks, executes the program in the child, and polls both
 * pipes in the parent until they close or the deadline passes; only then is the exit status
 * collected. HeadlessMachine::options() names directories that its machine owns, so the machine
 * has to outlive the run.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace virda::test {

namespace {

// Writes the default VIRDADEV.CFG into the home unless it has one (in any case of letters).
void write_default_config(const std::string& home) {
    std::error_code ignored;
    std::filesystem::create_directories(home, ignored);
    // A home that cannot be listed yields the end iterator instead of an exception, so the loop is
    // skipped and the write is still attempted.
    for (const auto& entry : std::filesystem::directory_iterator(home, ignored)) {
        std::string name = entry.path().filename().string();
        if (strcasecmp(name.c_str(), "VIRDADEV.CFG") == 0) return;
    }
    std::ofstream out(home + "/VIRDADEV.CFG", std::ios::binary);
    const std::vector<uint8_t> bytes = default_config_bytes();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

RunResult run_program(const std::string& program, const RunOptions& options) {
    RunResult result;
    if (options.default_config) {
        auto home = options.env.find("VIRDA_HOME");
        if (home != options.env.end() && !home->second.empty()) write_default_config(home->second);
    }
    // In each pair, index 0 is the read end and index 1 the write end. A failure before the child
    // exists returns the untouched result, whose status is -1.
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0) return result;
    if (pipe(err_pipe) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return result;
    }
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        // The copies on descriptors 1 and 2 survive execv, so the four originals can go.
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        // A program that reads its standard input meets end of file at once instead of waiting on
        // the test's terminal.
        int null_in = open("/dev/null", O_RDONLY);
        if (null_in >= 0) dup2(null_in, 0);
        // Removal comes before setting, so a name listed in both ends up set: a test can put
        // VIRDA_TRACE in env although HeadlessMachine lists it in unset.
        for (const auto& name : options.unset) unsetenv(name.c_str());
        for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
        // A relative program path is resolved after this change of directory. Status 126 reports a
        // failed chdir and 127 a failed execv; _exit keeps the child from running the test
        // process's exit handlers.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end, read would never report end of file and each run would
    // last until its deadline.
    close(out_pipe[1]);
    close(err_pipe[1]);

    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // The wait is bounded by the time left; when it expires no revents are set and the next
        // pass sees the deadline.
        int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is accepted too, so that buffered output is drained before a read of 0
            // closes the pipe. Closed entries hold -1, which poll ignores.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    // A child ended by a signal, including the SIGKILL of a timeout, leaves status at -1.
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    return result;
}

ScratchDir::ScratchDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so it needs a writable, NUL-terminated copy. If it
    // fails, path_ stays empty and the destructor removes nothing.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Read-only files and directories are made writable again so removal succeeds.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::make_dir(const std::string& name) const {
    std::string p = path_ + "/" + name;
    std::error_code ignored;
    std::filesystem::create_directories(p, ignored);
    return p;
}

std::string read_host_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    // Empty lines are kept but a final line end adds none: "a\n\nb\n" gives "a", "" and "b".
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

RunOptions HeadlessMachine::options(const std::string& keys) const {
    RunOptions o;
    o.cwd = c;
    o.env = {{"VIRDA_HOST", "headless"},    {"VIRDA_KEYS", keys},
             {"VIRDA_DRIVES", "C=" + c},    {"VIRDA_HOME", home},
             {"VIRDA_SNAPSHOT_DIR", shots}, {"VIRDA_RESIDENT", "adi-display@7A"}};
    o.unset = {"VIRDAEMS", "VIRDAEXT", "VIRDA_TRACE"};
    return o;
}

}  // namespace virda::test

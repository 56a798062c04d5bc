/*
 * Runs the tool's own executable as child processes, a limited number at once, and turns the way
 * each ends into ok or a reason. run_tools alternates between filling free slots through start()
 * and polling the children with waitpid, so a slow one does not hold up the others. A child's
 * stderr goes to a log in a temporary directory, which is read when a failure is neither a timeout
 * nor a signal. Results go back by index, so runs keeps its order whichever child ends first.
 */
#include "batch_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace virda::tool {

namespace {

struct Running {
    pid_t pid = -1;
    size_t index = 0;
    std::string log;  // the run's stderr, kept in a file until it ends
    std::chrono::steady_clock::time_point started;
    // Keeps SIGKILL from being sent twice and lets the ending be reported as a timeout, not as
    // signal 9.
    bool killed = false;
};

std::string self_path() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("virda-render") : p.string();
}

// The last thing the run said, without the tool's name and the file's: the reason.
std::string last_line(const std::string& log, const std::string& input) {
    std::ifstream f(log);
    std::string line, last;
    while (std::getline(f, line))
        if (!line.empty() && line.rfind("usage:", 0) != 0 && line[0] != ' ') last = line;
    // The order matters, as the file's name leads only once the tool's is gone: "virda-render:
    // A.DWG: no such file" becomes "no such file".
    for (const std::string& prefix : {std::string("virda-render: "), input + ": "})
        if (last.rfind(prefix, 0) == 0) last.erase(0, prefix.size());
    return last;
}

pid_t start(const std::string& program, const ToolRun& run, const std::string& log, bool one_part) {
    std::error_code ec;
    std::filesystem::create_directories(run.out_dir, ec);
    // These pointers borrow from program and run.args, which must live until the exec; filling the
    // list before fork leaves the child nothing to allocate.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    // Runs side by side already share the processors out: each draws in one process, unless
    // the batch's own --parts, which comes after, says otherwise.
    static char parts_option[] = "--parts", one[] = "1";
    if (one_part) {
        argv.push_back(parts_option);
        argv.push_back(one);
    }
    for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    if (err >= 0) dup2(err, 2);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
    }
    execv(program.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent; with an empty log the reason becomes "refused (status 127)".
    _exit(127);
}

void progress(bool terminal, size_t done, size_t total, const char* verb, const std::string& name) {
    if (!terminal) return;
    std::fprintf(stderr, "\r\033[K%s %zu/%zu %s", verb, done, total, name.c_str());
    std::fflush(stderr);
}

}  // namespace

void run_tools(std::vector<ToolRun>& runs, int jobs, const char* verb) {
    const std::string program = self_path();
    const bool terminal = isatty(2) != 0;
    char log_dir[] = "/tmp/virda-render-XXXXXX";
    if (!mkdtemp(log_dir)) {
        for (ToolRun& r : runs) r.reason = "no temporary directory for its messages";
        return;
    }
    std::vector<Running> running;
    size_t next = 0, done = 0;
    while (next < runs.size() || !running.empty()) {
        // jobs must be at least 1: with 0 nothing would start and the outer loop would never end.
        while (next < runs.size() && static_cast<int>(running.size()) < jobs) {
            Running r;
            r.index = next;
            r.log = std::string(log_dir) + "/" + std::to_string(next) + ".log";
            r.started = std::chrono::steady_clock::now();
            r.pid = start(program, runs[next], r.log, jobs > 1);
            if (r.pid < 0) {
                runs[next].reason = std::string("cannot be started: ") + std::strerror(errno);
                ++done;
            } else {
                running.push_back(r);
            }
            progress(terminal, done, runs.size(), verb, runs[next].input);
            ++next;
        }
        bool any = false;
        for (size_t i = 0; i < running.size();) {
            Running& r = running[i];
            int status = 0;
            const pid_t got = waitpid(r.pid, &status, WNOHANG);
            if (got == 0) {
                const auto age = std::chrono::steady_clock::now() - r.started;
                // A killed child stays in the list until a later waitpid collects it, so it leaves
                // no zombie behind.
                if (!r.killed && age > std::chrono::seconds(RUN_TIME_LIMIT)) {
                    kill(r.pid, SIGKILL);
                    r.killed = true;
                }
                ++i;
                continue;
            }
            ToolRun& run = runs[r.index];
            // Tested before killed, so a run that finished just as its time ran out still counts
            // as converted.
            if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                run.ok = true;
            } else if (r.killed) {
                run.reason = "took longer than " + std::to_string(RUN_TIME_LIMIT) + " s";
            } else if (got > 0 && WIFSIGNALED(status)) {
                run.reason = "its run ended by signal " + std::to_string(WTERMSIG(status));
            } else {
                run.reason = last_line(r.log, run.input);
                if (run.reason.empty())
                    run.reason = "refused (status " + std::to_string(WEXITSTATUS(status)) + ")";
            }
            std::remove(r.log.c_str());
            ++done;
            progress(terminal, done, runs.size(), verb, run.input);
            // The next entry moves into slot i, so i stays put; r no longer means this child after
            // the erase.
            running.erase(running.begin() + static_cast<long>(i));
            any = true;
        }
        if (!any && !running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // rmdir takes an empty directory only, hence the removal of each log above.
    rmdir(log_dir);
    if (terminal) std::fprintf(stderr, "\r\033[K");
}

}  // namespace virda::tool

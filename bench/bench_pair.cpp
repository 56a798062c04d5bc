// bench_pair: times two commands as whole processes in alternating runs (A B A B ...) and
// prints the medians and the median of the pair-by-pair ratios A/B, so that a comparison
// holds while a shared machine's speed drifts. Times and peak memory are the kernel's
// accounting of each reaped child (wait4), as /usr/bin/time -v reports them; the wall time
// is a monotonic clock around the run.
//
//   bench_pair [-n RUNS] [--warmup N] COMMAND_A ... --vs COMMAND_B ...
//
// Prints one line of key=value fields (times in milliseconds, peak in MiB):
//   a_wall b_wall a_cpu b_cpu wall_ratio cpu_ratio wall_ratio_min wall_ratio_max a_peak b_peak
// A run that ends with a status other than 0 stops it with status 3 and no figures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Run {
    double wall_ms = 0, cpu_ms = 0, peak_mib = 0;
};

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Run run(const std::vector<char*>& argv) {
    Run r;
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("bench_pair: fork");
        std::exit(1);
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) < 0) {
        std::perror("bench_pair: wait4");
        std::exit(1);
    }
    r.wall_ms = now_ms() - start;
    r.cpu_ms = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
               double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    r.peak_mib = double(ru.ru_maxrss) / 1024;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "bench_pair: %s cannot be started\n", argv[0]);
        std::exit(2);
    }
    // A run that failed (another process holding the drawing, say) timed something else
    // than the command's work: no figure rather than a wrong one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_pair: %s failed (%s %d)\n", argv[0],
                     WIFEXITED(status) ? "status" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        std::exit(3);
    }
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9, warmup = 1;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i += 2) {
        if (i + 1 >= argc) break;
        if (!std::strcmp(argv[i], "-n"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--warmup"))
            warmup = std::max(0, std::atoi(argv[i + 1]));
        else
            break;
    }
    std::vector<char*> a, b;
    bool second = false;
    for (; i < argc; ++i) {
        if (!second && !std::strcmp(argv[i], "--vs")) {
            second = true;
            continue;
        }
        (second ? b : a).push_back(argv[i]);
    }
    if (a.empty() || b.empty()) {
        std::fprintf(stderr,
                     "usage: bench_pair [-n RUNS] [--warmup N] COMMAND_A ... --vs COMMAND_B ...\n");
        return 2;
    }
    a.push_back(nullptr);
    b.push_back(nullptr);
    for (int k = 0; k < warmup; ++k) {
        run(a);
        run(b);
    }
    std::vector<double> aw, bw, ac, bc, wr, cr;
    double ap = 0, bp = 0;
    for (int k = 0; k < runs; ++k) {
        const Run ra = run(a), rb = run(b);
        aw.push_back(ra.wall_ms);
        bw.push_back(rb.wall_ms);
        ac.push_back(ra.cpu_ms);
        bc.push_back(rb.cpu_ms);
        wr.push_back(ra.wall_ms / std::max(rb.wall_ms, 1e-3));
        cr.push_back(ra.cpu_ms / std::max(rb.cpu_ms, 1e-3));
        ap = std::max(ap, ra.peak_mib);
        bp = std::max(bp, rb.peak_mib);
    }
    std::printf(
        "a_wall=%.3f b_wall=%.3f a_cpu=%.3f b_cpu=%.3f wall_ratio=%.3f cpu_ratio=%.3f "
        "wall_ratio_min=%.3f wall_ratio_max=%.3f a_peak=%.1f b_peak=%.1f\n",
        median(aw), median(bw), median(ac), median(bc), median(wr), median(cr),
        *std::min_element(wr.begin(), wr.end()), *std::max_element(wr.begin(), wr.end()), ap, bp);
    return 0;
}

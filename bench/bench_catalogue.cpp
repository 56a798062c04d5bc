// The disk scan into the catalogue, on a generated tree of 10,000 files in 1,000 directories
// (10 at the top, 9 below each, 10 below each of those), one file in ten a drawing.
//
//   bench_catalogue                        the Google Benchmark cases (and, in a directory of
//                                          10,000 long host names like a busy /tmp, one
//                                          name's DOS name found alone and a whole listing)
//   bench_catalogue --make-tree DIR        writes the tree into DIR (which must not exist)
//   bench_catalogue --scan DIR             one whole scan of DIR as drive C:, as a process,
//                                          for comparison with find on the same tree
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/catalogue.h"
#include "platform/dos.h"
#include "shell/program_state.h"

namespace {

namespace fs = std::filesystem;
using namespace virda;

void make_tree(const std::string& top) {
    auto files_in = [](const fs::path& dir) {
        for (int f = 0; f < 10; ++f) {
            const std::string name =
                f == 0 ? "PLAN" + std::to_string(f) + ".DWG" : "NOTE" + std::to_string(f) + ".TXT";
            std::ofstream(dir / name) << "x";
        }
    };
    for (int a = 0; a < 10; ++a) {
        const fs::path da = fs::path(top) / ("DIR" + std::to_string(a));
        fs::create_directories(da);
        files_in(da);
        for (int b = 0; b < 9; ++b) {
            const fs::path db = da / ("SUB" + std::to_string(b));
            fs::create_directories(db);
            files_in(db);
            for (int c = 0; c < 10; ++c) {
                const fs::path dc = db / ("LEAF" + std::to_string(c));
                fs::create_directories(dc);
                files_in(dc);
            }
        }
    }
}

bool mount(const std::string& top) {
    dos::DriveSetup setup;
    setup.drives = {{'C', top}};
    setup.home =
        (fs::temp_directory_path() / ("virda-bench-home-" + std::to_string(::getpid()))).string();
    setup.data_dir = setup.home;
    fs::create_directories(setup.home);
    if (!dos::init(setup)) return false;
    reset_program_state();
    return true;
}

void scan_drive() {
    reset_catalogue();
    catalogue.file_filter = 2;
    create_root();
    scan_directory("C:", false);
    draw_tree_connectors();
}

struct Counts {
    long dirs = 0, files = 0;
};
Counts count_catalogue() {
    Counts n;
    for (const DirEntry* d = catalogue.dir_list; d; d = d->next) {
        ++n.dirs;
        for (const FileEntry* e = first_file(d); e; e = next_file(e)) ++n.files;
    }
    return n;
}

struct Tree {
    std::string top;
    Tree() {
        top = (fs::temp_directory_path() / ("virda-bench-tree-" + std::to_string(::getpid())))
                  .string();
        make_tree(top);
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
};

void scan_tree(benchmark::State& state) {
    static Tree tree;
    if (!mount(tree.top)) {
        state.SkipWithError("cannot mount the tree");
        return;
    }
    for (auto _ : state) {
        scan_drive();
        benchmark::ClobberMemory();
    }
    // The heap the catalogue holds, per catalogued file (directories' records included).
    reset_catalogue();
    const size_t before = mallinfo2().uordblks;
    scan_drive();
    const size_t after = mallinfo2().uordblks;
    const Counts n = count_catalogue();
    state.counters["dirs"] = double(n.dirs);
    state.counters["files"] = double(n.files);
    state.counters["file_record"] = double(sizeof(FileEntry));
    state.counters["dir_record"] = double(sizeof(DirEntry));
    // A directory record's heap chunk: its usable size and malloc's header.
    DirEntry* probe = new DirEntry;
    const size_t dir_chunk = malloc_usable_size(probe) + sizeof(size_t);
    delete probe;
    state.counters["heap_per_file"] =
        double(after - before - size_t(n.dirs) * dir_chunk) / double(n.files);
    state.counters["per_dir"] =
        benchmark::Counter(double(n.dirs), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
    reset_catalogue();
}
BENCHMARK(scan_tree)->Unit(benchmark::kMillisecond);

// A directory like a busy /tmp: 10,000 host names that do not fit 8.3, half of them with
// the same alias stem, and one drawing. Mounted as C:.
struct ManyNames {
    std::string top;
    ManyNames() {
        top = (fs::temp_directory_path() / ("virda-bench-names-" + std::to_string(::getpid())))
                  .string();
        fs::create_directories(top);
        char name[64];
        for (int i = 0; i < 5000; ++i) {
            std::snprintf(name, sizeof name, "systemd-private-%08x%08x-unit-%05d", i * 2654435761u,
                          i * 40503u, i);
            std::ofstream(fs::path(top) / name);
            std::snprintf(name, sizeof name, "tmp.%010x", i * 2246822519u);
            std::ofstream(fs::path(top) / name);
        }
        std::ofstream(fs::path(top) / "PLAN.DWG") << "x";
        std::ofstream(fs::path(top) / "zz house plan.dwg") << "x";
    }
    ~ManyNames() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
};

// The DOS name of one file of the directory, as virda-render asks it: an 8.3 name (arg 0)
// and a long name that sorts last, whose alias depends on every name before it (arg 1).
void name_alone_among_many(benchmark::State& state) {
    static ManyNames dir;
    if (!mount(dir.top)) {
        state.SkipWithError("cannot mount the directory");
        return;
    }
    const std::string host = state.range(0) == 0 ? "PLAN.DWG" : "zz house plan.dwg";
    dos::FindData found;
    for (auto _ : state) {
        if (dos::find_host_entry("C:\\", host, 0x21, &found) != dos::OK) {
            state.SkipWithError("not found");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(name_alone_among_many)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole directory searched, every alias made.
void list_many(benchmark::State& state) {
    static ManyNames dir;
    if (!mount(dir.top)) {
        state.SkipWithError("cannot mount the directory");
        return;
    }
    long names = 0;
    for (auto _ : state) {
        dos::FindData found;
        names = 0;
        for (int rc = dos::findfirst("C:\\*.*", 0x16, &found); rc == 0; rc = dos::findnext(&found))
            ++names;
    }
    state.counters["names"] = double(names);
}
BENCHMARK(list_many)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make-tree") == 0) {
        if (fs::exists(argv[2])) {
            std::fprintf(stderr, "bench_catalogue: %s exists\n", argv[2]);
            return 2;
        }
        make_tree(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--scan") == 0) {
        if (!mount(fs::absolute(argv[2]).string())) return 1;
        scan_drive();
        const Counts n = count_catalogue();
        std::printf("%ld directories, %ld files\n", n.dirs, n.files);
        std::error_code ec;
        fs::remove_all(
            fs::temp_directory_path() / ("virda-bench-home-" + std::to_string(::getpid())), ec);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("virda-bench-home-" + std::to_string(::getpid())),
                   ec);
    return 0;
}

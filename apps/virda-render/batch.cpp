// Many files at once: each is converted by a run of this same tool, so a damaged file that
// brings its run down, or one that never ends, is one refusal in the summary and the rest
// go on.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "batch_run.h"
#include "render_tool.h"

namespace virda::tool {

namespace fs = std::filesystem;

namespace {

bool upper_ext_is(const fs::path& p, const char* ext) {
    std::string e = p.extension().string();
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e == ext;
}

struct Input {
    fs::path file;
    fs::path sub;  // its directory below the named directory (recursive batches)
};

std::vector<Input> gather(const BatchRequest& r) {
    std::vector<Input> out;
    for (const std::string& name : r.inputs) {
        std::error_code ec;
        if (!fs::is_directory(name, ec)) {
            out.push_back({name, {}});
            continue;
        }
        std::vector<Input> found;
        auto take = [&](const fs::directory_entry& e) {
            std::error_code e2;
            if (!e.is_regular_file(e2)) return;
            if (!upper_ext_is(e.path(), ".DWG") && !upper_ext_is(e.path(), ".SLD")) return;
            found.push_back({e.path(), e.path().parent_path().lexically_relative(name)});
        };
        if (r.recursive) {
            for (auto it = fs::recursive_directory_iterator(
                     name, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                take(*it);
        } else {
            for (auto it = fs::directory_iterator(name, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec))
                take(*it);
        }
        std::sort(found.begin(), found.end(),
                  [](const Input& a, const Input& b) { return a.file < b.file; });
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace

int run_batch(const BatchRequest& r) {
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Input> inputs = gather(r);
    std::vector<ToolRun> runs;
    std::set<std::string> taken;  // outputs already given to a file of this batch
    for (const Input& in : inputs) {
        ToolRun run;
        run.input = in.file.string();
        run.args = r.render_args;
        run.args.push_back(run.input);
        fs::path dir = r.out_dir.empty() ? in.file.parent_path() : fs::path(r.out_dir) / in.sub;
        if (dir.empty()) dir = ".";
        run.out_dir = dir.string();
        // PLAN.DWG and PLAN.SLD side by side: the second keeps its extension in its names.
        fs::path stem = dir / in.file.stem();
        if (taken.count(stem.string())) stem = dir / in.file.filename();
        taken.insert(stem.string());
        const bool slide = upper_ext_is(in.file, ".SLD");
        auto add = [&](const char* flag, const char* ext) {
            run.args.push_back(flag);
            run.args.push_back(stem.string() + ext);
        };
        if (r.png) add("-o", ".png");
        if (r.svg) add("--svg", ".svg");
        if (r.dxf && !slide) add("--dxf", ".dxf");
        if (run.args.back() == run.input) continue;  // a slide asked only for DXF
        runs.push_back(std::move(run));
    }
    if (runs.empty()) {
        std::fprintf(stderr, "virda-render: no drawings or slides to convert\n");
        return 1;
    }
    run_tools(runs, r.jobs, "converting");

    int converted = 0;
    for (const ToolRun& run : runs) converted += run.ok ? 1 : 0;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("converted %d of %zu files in %.1f s\n", converted, runs.size(), seconds);
    if (converted < static_cast<int>(runs.size())) {
        std::printf("refused %zu:\n", runs.size() - converted);
        for (const ToolRun& run : runs)
            if (!run.ok) std::printf("  %s: %s\n", run.input.c_str(), run.reason.c_str());
    }
    return converted == static_cast<int>(runs.size()) ? 0 : 1;
}

}  // namespace virda::tool

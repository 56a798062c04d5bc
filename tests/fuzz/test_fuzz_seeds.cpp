// Every committed fuzz seed and every reproducer of a fuzz finding run through the fuzz
// targets' own entry code, so a reader that crashes, hangs or reads out of bounds on one of
// them fails here (under the sanitizer build most plainly) without libFuzzer.
// Reproducers live beside the tests of their subsystem: tests/<subsystem>/fixtures/ with a
// name beginning "fuzz_<target>_".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_entry.h"

namespace virda {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Real files of the shared corpus that a target also runs, when the corpus is there: they
// are not copied into the repository, whose licence notices they would need.
fs::path corpus_of(const std::string& target) {
    const fs::path corpus(VIRDA_CORPUS_DIR);
    if (target == "drawing") return corpus / "dwg";
    if (target == "shx") return corpus / "shx" / "DomCR__ACadSharp";
    if (target == "slide") return corpus / "sld";
    return {};
}

// The seeds of a target and the reproducers named for it, sorted.
std::vector<fs::path> inputs_of(const std::string& target) {
    std::vector<fs::path> out;
    const fs::path seeds = fs::path(VIRDA_SOURCE_DIR) / "fuzz" / "seeds" / target;
    if (fs::is_directory(seeds))
        for (const auto& e : fs::directory_iterator(seeds))
            if (e.is_regular_file()) out.push_back(e.path());
    for (const auto& suite : fs::directory_iterator(fs::path(VIRDA_SOURCE_DIR) / "tests")) {
        const fs::path fixtures = suite.path() / "fixtures";
        if (!fs::is_directory(fixtures)) continue;
        for (const auto& e : fs::recursive_directory_iterator(fixtures))
            if (e.is_regular_file() &&
                e.path().filename().string().rfind("fuzz_" + target + "_", 0) == 0)
                out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

using Entry = int (*)(const uint8_t*, size_t);

struct Target {
    const char* name;
    Entry entry;
    // Seeds that must be accepted by the reader (the entry answers 1): shows the entry
    // reaches the reader's real work rather than stopping early on every input.
    const char* accepted_prefix;
};

class FuzzSeeds : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzSeeds, EveryInputRunsToItsEnd) {
    const Target& t = GetParam();
    const std::vector<fs::path> inputs = inputs_of(t.name);
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << t.name;
    for (const fs::path& p : inputs) {
        SCOPED_TRACE(p.string());
        const std::vector<uint8_t> b = bytes_of(p);
        const int r = t.entry(b.data(), b.size());
        if (t.accepted_prefix && p.filename().string().rfind(t.accepted_prefix, 0) == 0) {
            EXPECT_EQ(r, 1);
        }
    }
    // The machine is left as a test would want it: no file left open by any run.
    EXPECT_EQ(dos::open_file_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , FuzzSeeds,
    ::testing::Values(Target{"drawing", fuzz::run_drawing, nullptr},
                      Target{"shx", fuzz::run_shx, "W_"}, Target{"slide", fuzz::run_slide, "W_"},
                      Target{"config", fuzz::run_config, nullptr},
                      Target{"catalogue", fuzz::run_catalogue, nullptr},
                      Target{"adi_parameters", fuzz::run_adi_parameters, "GOOD"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real files of the corpus through the same entry code; the drawings must be accepted
// by the drawing reader too.
TEST(FuzzCorpus, RealFilesOfTheSharedCorpusRunToTheirEnd) {
    if (!fs::is_directory(VIRDA_CORPUS_DIR))
        GTEST_SKIP() << "needs the shared corpus beside the checkout: no " << VIRDA_CORPUS_DIR;
    const struct {
        const char* target;
        Entry entry;
        bool accepted;
    } targets[] = {{"drawing", fuzz::run_drawing, true},
                   {"shx", fuzz::run_shx, false},
                   {"slide", fuzz::run_slide, false}};
    for (const auto& t : targets) {
        const fs::path corpus = corpus_of(t.target);
        ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(corpus))
            if (e.is_regular_file() && e.path().extension() != ".md") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        EXPECT_FALSE(files.empty()) << corpus;
        for (const fs::path& p : files) {
            SCOPED_TRACE(p.string());
            const std::vector<uint8_t> b = bytes_of(p);
            const int r = t.entry(b.data(), b.size());
            // Slides must open as slides; the corpus's slide library is no slide.
            if (t.accepted || (std::string(t.target) == "slide" && p.extension() == ".sld")) {
                EXPECT_EQ(r, 1);
            }
        }
    }
    EXPECT_EQ(dos::open_file_count(), 0);
}

}  // namespace
}  // namespace virda

// `cmake --install` into a scratch prefix gives programs that run from there: the data
// files under the prefix, found from where the installed program lies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "host/snapshot.h"
#include "support/run_program.h"

namespace virda::test {
namespace {

bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(Install, IntoAScratchPrefixRunsTheSampleFromThere) {
    ScratchDir prefix("virda-prefix");
    RunOptions install;
    install.args = {"--install", VIRDA_BINARY_DIR, "--prefix", prefix.path()};
    install.timeout_ms = 120000;
    RunResult done = run_program(VIRDA_CMAKE_COMMAND, install);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    for (const char* program : {"virda", "virdaadi", "virda-render"})
        EXPECT_TRUE(is_file(prefix / "bin/" + program)) << program;
    const std::string data = prefix / "share/virda";
    for (const char* file : {"VIRDA.DEV", "SYSTEM08.FNT", "SYSTEM16.FNT", "samples/SAMPLE.DWG"})
        EXPECT_TRUE(is_file(data + "/" + file)) << file;

    // A first start of the installed program seeds its home from the prefix.
    ScratchDir scratch("virda-installed");
    const std::string home = scratch / "home", shots = scratch.make_dir("shots");
    RunOptions run;
    run.cwd = data + "/samples";
    run.args = {"SAMPLE.DWG"};
    run.env = {{"VIRDA_HOST", "headless"},
               {"VIRDA_KEYS", "Shot(sample) Esc"},
               {"VIRDA_HOME", home},
               {"VIRDA_SNAPSHOT_DIR", shots},
               {"VIRDA_RESIDENT", "none"}};
    run.unset = {"VIRDA_DATA_DIR", "VIRDA_DRIVES", "VIRDAEMS", "VIRDAEXT", "VIRDA_TRACE"};
    RunResult r = run_program(prefix / "bin/virda", run);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* file : {"VIRDA.DEV", "SYSTEM08.FNT", "SYSTEM16.FNT"}) {
        EXPECT_FALSE(read_host_text(home + "/" + file).empty()) << file;
        EXPECT_EQ(read_host_text(home + "/" + file), read_host_text(data + "/" + file)) << file;
    }
    host::IndexedImage image;
    ASSERT_EQ(host::read_png(shots + "/sample.png", &image), 1);
    size_t lit = 0;
    for (uint8_t p : image.pixels) lit += p != 0;
    EXPECT_GT(lit, 1000u);  // the floor plan, not an empty screen

    RunOptions render;
    render.cwd = scratch.path();
    render.args = {data + "/samples/SAMPLE.DWG", "-o", scratch / "sample.png"};
    RunResult rendered = run_program(prefix / "bin/virda-render", render);
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    EXPECT_TRUE(is_file(scratch / "sample.png"));
}

}  // namespace
}  // namespace virda::test

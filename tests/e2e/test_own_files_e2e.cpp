// The program's own files in the real programs, on scratch homes: links planted in the home,
// a VIRDADEV.CFG another process holds, a damaged one, and a full disk. Nothing outside the
// home changes and no file of the user's is emptied or replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace virda::test {
namespace {

const std::string MINE = "the user's own file";
const char* const PLOT_FILES[] = {"VIRDAPLA.CFG", "VIRDAPLB.CFG", "VIRDAPRA.CFG", "VIRDAPRB.CFG"};

// Every entry below a directory: a file by its bytes, a link by its target.
std::map<std::string, std::string> tree(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string name = it->path().lexically_relative(dir).string();
        if (it->is_symlink())
            out[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            out[name] = read_host_text(it->path().string());
        else
            out[name] = "<dir>";
    }
    return out;
}

void put(const std::string& path, const std::string& bytes) {
    std::vector<uint8_t> v(bytes.begin(), bytes.end());
    ASSERT_EQ(write_host_file(path, v), 1) << path;
}

std::string config_bytes() {
    const std::vector<uint8_t> bytes = default_config_bytes();
    return std::string(bytes.begin(), bytes.end());
}

struct Machine : HeadlessMachine {
    Machine() : HeadlessMachine("virda-own-files") {}
    std::string outside = root.make_dir("outside");

    RunResult run(std::vector<std::string> args, const std::string& keys) const {
        RunOptions o = options(keys);
        o.args = std::move(args);
        o.default_config = false;
        return run_program(VIRDA_PROGRAM, o);
    }
    // The home as the data files seed it, with the user's own plot files.
    void seeded_home_with_plot_files() const {
        for (const char* name : {"VIRDA.DEV", "SYSTEM08.FNT", "SYSTEM16.FNT"})
            fs::copy_file(std::string(VIRDA_SOURCE_DIR) + "/data/" + name, home + "/" + name);
        for (const char* name : PLOT_FILES) put(home + "/" + name, MINE);
    }
};

TEST(OwnFilesE2E, FirstStartSeedsBesideLinksAndTheUsersFilesWithoutTouchingThem) {
    Machine m;
    put(m.outside + "/victim", "outside");
    fs::create_symlink(m.outside + "/victim", m.home + "/SYSTEM08.FNT.part");
    put(m.home + "/VIRDA.DEV.part", MINE);
    auto outside_before = tree(m.outside);
    RunResult r = m.run({}, "Esc");
    EXPECT_EQ(r.status, 9) << r.out << r.err;
    EXPECT_EQ(tree(m.outside), outside_before);
    EXPECT_EQ(read_host_text(m.home + "/VIRDA.DEV.part"), MINE);
    EXPECT_FALSE(fs::is_symlink(m.home + "/SYSTEM08.FNT"));
    EXPECT_EQ(read_host_text(m.home + "/SYSTEM08.FNT"),
              read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/SYSTEM08.FNT"));
    std::vector<std::string> names;  // nothing left under a temporary name
    for (const auto& [name, bytes] : tree(m.home)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"SYSTEM08.FNT", "SYSTEM08.FNT.part", "SYSTEM16.FNT",
                                               "VIRDA.DEV", "VIRDA.DEV.part", "VIRDAPLA.CFG",
                                               "VIRDAPLB.CFG", "VIRDAPRA.CFG", "VIRDAPRB.CFG"}));
}

// A VIRDADEV.CFG that is there but cannot be opened is no missing file: the program says why
// and ends, and neither it nor the plot and print files are written.
TEST(OwnFilesE2E, HeldOrLinkedConfigurationIsReportedAndNothingIsRewritten) {
    struct Case {
        const char* what;
        const char* arg;
        bool held;  // else a link out of the home
        const char* message;
    };
    const Case cases[] = {
        {"held", "", true, "VIRDADEV.CFG: in use by another program"},
        {"held, /RECONFIG", "/RECONFIG", true, "VIRDADEV.CFG: in use by another program"},
        {"link", "", false, "VIRDADEV.CFG: a link leading out of its drive"},
        {"link, /RECONFIG", "/reconfig", false, "VIRDADEV.CFG: a link leading out of its drive"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Machine m;
        m.seeded_home_with_plot_files();
        int fd = -1;
        if (k.held) {
            put(m.home + "/VIRDADEV.CFG", config_bytes());
            fd = open((m.home + "/VIRDADEV.CFG").c_str(), O_RDONLY);
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        } else {
            put(m.outside + "/VIRDADEV.CFG", config_bytes());
            fs::create_symlink(m.outside + "/VIRDADEV.CFG", m.home + "/VIRDADEV.CFG");
        }
        auto home_before = tree(m.home), outside_before = tree(m.outside);
        std::vector<std::string> args;
        if (*k.arg) args.push_back(k.arg);
        RunResult r = m.run(args, "Enter");
        if (fd >= 0) close(fd);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("No more file handles"), std::string::npos) << r.out;
        EXPECT_EQ(tree(m.home), home_before);
        EXPECT_EQ(tree(m.outside), outside_before);
    }
}

TEST(OwnFilesE2E, ShortConfigurationIsDamagedAndTheMenuSavesItWhole) {
    for (size_t length : {size_t{0}, size_t{13}}) {
        SCOPED_TRACE(length);
        Machine m;
        m.seeded_home_with_plot_files();
        put(m.home + "/VIRDADEV.CFG", config_bytes().substr(0, length));
        RunResult r = m.run({}, "Shot(damaged) Enter S");
        EXPECT_EQ(r.status, 9) << r.out << r.err;
        EXPECT_NE(m.text_shot("damaged").find(
                      "VIRDADEV.CFG is damaged (shorter than 21 bytes).  Press a key"),
                  std::string::npos);
        EXPECT_NE(r.out.find("Restart Virda!"), std::string::npos) << r.out;
        EXPECT_EQ(read_host_text(m.home + "/VIRDADEV.CFG").size(), 21u);
        for (const char* name : PLOT_FILES) EXPECT_EQ(read_host_text(m.home + "/" + name), MINE);
    }
}

// A real full disk: a small tmpfs over the home, in a mount namespace of its own, filled up
// before the program starts. The machine may not allow one; the injected write failures of
// the platform and menu tests stand in for it there.
TEST(OwnFilesE2E, FullDiskLeavesNoEmptyFileAndKeepsTheUsersFiles) {
    if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "no unshare to mount a tmpfs";
    // $1 program, $2 home, $3 results folder, $4 files to start with ("" none), $5 argument.
    const std::string script =
        "mount -t tmpfs -o size=64k virda-full \"$2\" || exit 97\n"
        "if [ -n \"$4\" ]; then cp -a \"$4\"/. \"$2\"/; fi\n"
        "dd if=/dev/zero of=\"$2/FILLER\" bs=1024 2>/dev/null\n"
        "\"$1\" $5\n"
        "echo $? > \"$3/status\"\n"
        "rm \"$2/FILLER\"; cp -a \"$2\"/. \"$3/home\"\n";
    struct Case {
        const char* what;
        bool data_files, user_files;  // in the home beforehand
        const char* arg;
        const char* keys;
        const char* message;
        int status;
    };
    const Case cases[] = {
        {"seeding", false, false, "", "Enter", "Can't find device file VIRDA.DEV", 1},
        {"plot files", true, false, "", "Enter", "Error creating VIRDAPLA.CFG: the disk is full",
         1},
        {"saving", true, true, "/RECONFIG", "S",
         "Error creating cfg\nVIRDADEV.CFG: the disk is full", 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Machine m;
        std::string start = m.root.make_dir("start"), results = m.root.make_dir("results");
        if (k.data_files)
            for (const char* name : {"VIRDA.DEV", "SYSTEM08.FNT", "SYSTEM16.FNT"})
                fs::copy_file(std::string(VIRDA_SOURCE_DIR) + "/data/" + name, start + "/" + name);
        if (k.user_files) {
            for (const char* name : PLOT_FILES) put(start + "/" + name, MINE);
            put(start + "/VIRDADEV.CFG", config_bytes());
        }
        RunOptions o = m.options(k.keys);
        o.default_config = false;
        o.args = {"-rm",  "sh",    "-c",
                  script, "sh",    VIRDA_PROGRAM,
                  m.home, results, k.data_files ? start : "",
                  k.arg};
        RunResult r = run_program("/usr/bin/unshare", o);
        if (!fs::exists(results + "/status"))
            GTEST_SKIP() << "this machine allows no tmpfs mount in a namespace (status " << r.status
                         << "): " << r.err;
        EXPECT_EQ(read_host_text(results + "/status"), std::to_string(k.status) + "\n") << r.out;
        EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
        // What the home holds afterwards: the user's files as they were, nothing else.
        EXPECT_EQ(tree(results + "/home"), tree(start));
    }
}

}  // namespace
}  // namespace virda::test

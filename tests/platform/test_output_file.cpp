// Files the user names: replaced only by a complete new one, written directly when they are
// not regular files.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_file.h"
#include "support/run_program.h"

namespace {

using virda::platform::OUTPUT_WRITER_FAILED;
using virda::platform::write_output_file;
using virda::test::read_host_text;
using virda::test::ScratchDir;

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            out.push_back(e->d_name);
    if (d) closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

void put(const std::string& path, const std::string& text) {
    ASSERT_EQ(write_output_file(path, text), 0);
}

// A writer that gets half way (the bytes reach the file) and then fails, as libpng does on
// an error or a disk does when full.
bool half_then_fail(std::FILE* f) {
    std::string half(20000, 'n');
    std::fwrite(half.data(), 1, half.size(), f);
    std::fflush(f);
    return false;
}

TEST(OutputFile, AFailedWriteLeavesTheTargetAsItWasAndNothingBehind) {
    ScratchDir dir("output-file");
    const std::string target = dir / "OUT.PNG";
    // A new name: no file at all afterwards.
    EXPECT_EQ(write_output_file(target, half_then_fail), OUTPUT_WRITER_FAILED);
    EXPECT_TRUE(names_in(dir.path()).empty());
    // An existing file: the same file, its bytes unchanged.
    put(target, "old picture");
    struct stat before, after;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    EXPECT_EQ(write_output_file(target, half_then_fail), OUTPUT_WRITER_FAILED);
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(read_host_text(target), "old picture");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"OUT.PNG"});
}

TEST(OutputFile, SuccessReplacesTheTargetWithANewFilesPermissions) {
    ScratchDir dir("output-file");
    const std::string target = dir / "out.svg";
    put(target, std::string(50000, 'o'));  // longer than the new one: nothing of it stays
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const mode_t mask = umask(022);
    put(target, "new");
    umask(mask);
    EXPECT_EQ(read_host_text(target), "new");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.svg"});
    // A relative name is placed beside itself in the current directory.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const int relative = write_output_file("out.svg", "relative");
    std::filesystem::current_path(here);
    EXPECT_EQ(relative, 0);
    EXPECT_EQ(read_host_text(target), "relative");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.svg"});
}

TEST(OutputFile, TargetsThatAreNotRegularFilesAreWrittenDirectly) {
    ScratchDir dir("output-file");
    EXPECT_EQ(write_output_file("/dev/null", "picture"), 0);
    EXPECT_EQ(write_output_file("/dev/full", "picture"), ENOSPC);  // and their failures told

    const std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = read_host_text(fifo); });
    EXPECT_EQ(write_output_file(fifo, "through the pipe"), 0);
    reader.join();
    EXPECT_EQ(got, "through the pipe");

    // A link stays a link, and the file it leads to gets the bytes.
    put(dir / "real.dxf", "old");
    ASSERT_EQ(symlink("real.dxf", (dir / "link.dxf").c_str()), 0);
    EXPECT_EQ(write_output_file(dir / "link.dxf", "new"), 0);
    struct stat st;
    ASSERT_EQ(lstat((dir / "link.dxf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_host_text(dir / "real.dxf"), "new");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"link.dxf", "pipe", "real.dxf"}));

    // A folder, or a name in a folder that does not exist, is refused.
    EXPECT_EQ(write_output_file(dir.path(), "x"), EISDIR);
    EXPECT_EQ(write_output_file(dir / "none/out.png", "x"), ENOENT);
}

}  // namespace

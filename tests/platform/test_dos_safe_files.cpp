// Whole files replaced through a fresh name, the home's seeding, and the reason a failed open
// gives: nothing is written through a link, nothing of the user's emptied or replaced.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_dos_fixture.h"

namespace {

// Names in a host directory, links included (the leftovers of a failed write would show).
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DosTest, ReplaceFileWritesWholeFilesAndRefusesWhatCreateRefuses) {
    const std::string outside_file = outside + "/TARGET";
    struct Case {
        const char* what;
        void (*prepare)(const std::string& z, const std::string& outside_file);
        int expect;
        const char* reason;
        const char* before;  // what Z:\FILE.CFG's host file holds beforehand ("" none)
    };
    const Case cases[] = {
        {"new file", [](const std::string&, const std::string&) {}, dos::OK, "", ""},
        {"old file",
         [](const std::string& z, const std::string&) { write_host(z + "/FILE.CFG", "old"); },
         dos::OK, "", "old"},
        {"link out of the drive",
         [](const std::string& z, const std::string& out) {
             fs::create_symlink(out, z + "/FILE.CFG");
         },
         dos::ERR_ACCESS_DENIED, "a link leading out of its drive", ""},
        {"read-only",
         [](const std::string& z, const std::string&) {
             write_host(z + "/FILE.CFG", "old");
             ::chmod((z + "/FILE.CFG").c_str(), 0444);
         },
         dos::ERR_ACCESS_DENIED, "read-only", "old"},
        {"folder",
         [](const std::string& z, const std::string&) { fs::create_directory(z + "/FILE.CFG"); },
         dos::ERR_ACCESS_DENIED, "not a file", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(z);
        fs::create_directory(z);
        write_host(outside_file, "outside");
        k.prepare(z, outside_file);
        auto before = entries(z);
        int err = dos::replace_file("Z:\\FILE.CFG", "new bytes", 9);
        EXPECT_EQ(err, k.expect);
        EXPECT_EQ(read_host(outside_file), "outside");
        if (err == dos::OK) {
            EXPECT_EQ(read_host(z + "/FILE.CFG"), "new bytes");
            EXPECT_EQ(entries(z), std::vector<std::string>{"FILE.CFG"});
        } else {
            EXPECT_EQ(dos::last_error(), k.expect);
            EXPECT_STREQ(dos::last_error_reason(), k.reason);
            EXPECT_EQ(entries(z), before);  // no temporary file left behind
            if (*k.before) {
                EXPECT_EQ(read_host(z + "/FILE.CFG"), k.before);
            }
        }
    }

    // A link inside the drive keeps pointing at its file, which gets the new bytes and keeps
    // its permissions.
    fs::create_directory(z + "/SAVED");
    write_host(z + "/SAVED/A.CFG", "old");
    ::chmod((z + "/SAVED/A.CFG").c_str(), 0640);
    fs::remove_all(z + "/FILE.CFG");
    fs::create_symlink("SAVED/A.CFG", z + "/FILE.CFG");
    EXPECT_EQ(dos::replace_file("Z:\\FILE.CFG", "linked", 6), dos::OK);
    EXPECT_TRUE(fs::is_symlink(z + "/FILE.CFG"));
    EXPECT_EQ(read_host(z + "/SAVED/A.CFG"), "linked");
    struct stat st;
    ASSERT_EQ(::stat((z + "/SAVED/A.CFG").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DosTest, HeldFilesAndFullDisksLeaveTheOldFileWhole) {
    write_host(z + "/FILE.CFG", "old");
    // Held by another opener: an exclusive lock on its own open of the file.
    int fd = ::open((z + "/FILE.CFG").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(dos::replace_file("Z:\\FILE.CFG", "new", 3), dos::ERR_SHARING);
    EXPECT_STREQ(dos::last_error_reason(), "in use by another program");
    dos::Stream* s = dos::fopen("Z:\\FILE.CFG", "rb", dos::SHARE_DENY_ALL);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(dos::last_error(), dos::ERR_SHARING);
    EXPECT_STREQ(dos::last_error_reason(), "in use by another program");
    ::close(fd);
    EXPECT_EQ(read_host(z + "/FILE.CFG"), "old");

    // The disk fills up after a few bytes, or at once.
    for (long room : {0L, 2L}) {
        dos::set_write_room(room);
        EXPECT_EQ(dos::replace_file("Z:\\FILE.CFG", "new bytes", 9), dos::ERR_ACCESS_DENIED);
        EXPECT_EQ(dos::replace_file("Z:\\NEW.CFG", "new bytes", 9), dos::ERR_ACCESS_DENIED);
        dos::set_write_room(-1);
        EXPECT_STREQ(dos::last_error_reason(), "the disk is full");
        EXPECT_EQ(read_host(z + "/FILE.CFG"), "old");
        EXPECT_EQ(entries(z), std::vector<std::string>{"FILE.CFG"});
    }
}

TEST_F(DosTest, SeedingNeverWritesThroughLinksNorReplacesTheUsersFiles) {
    std::string data = top + "/data";
    write_host(data + "/VIRDA.DEV", "catalogue");
    write_host(data + "/SYSTEM08.FNT", "font8");
    write_host(data + "/SYSTEM16.FNT", "font16");
    write_host(outside + "/victim", "outside");
    std::string home = top + "/seeded";
    fs::create_directory(home);
    fs::create_symlink(outside + "/victim", home + "/SYSTEM08.FNT.part");
    write_host(home + "/VIRDA.DEV.part", "mine");
    fs::create_symlink(outside + "/missing", home + "/SYSTEM16.FNT");  // the user's, dangling
    dos::DriveSetup s = setup;
    s.home = home;
    s.data_dir = data;
    ASSERT_TRUE(dos::init(s));
    EXPECT_EQ(read_host(outside + "/victim"), "outside");
    EXPECT_FALSE(fs::exists(outside + "/missing"));
    EXPECT_EQ(read_host(home + "/VIRDA.DEV.part"), "mine");
    EXPECT_TRUE(fs::is_symlink(home + "/SYSTEM08.FNT.part"));
    EXPECT_FALSE(fs::is_symlink(home + "/SYSTEM08.FNT"));
    EXPECT_EQ(read_host(home + "/SYSTEM08.FNT"), "font8");
    EXPECT_EQ(read_host(home + "/VIRDA.DEV"), "catalogue");
    EXPECT_TRUE(fs::is_symlink(home + "/SYSTEM16.FNT"));
    EXPECT_EQ(entries(home),
              (std::vector<std::string>{"SYSTEM08.FNT", "SYSTEM08.FNT.part", "SYSTEM16.FNT",
                                        "VIRDA.DEV", "VIRDA.DEV.part"}));

    // A disk that fills up while seeding leaves no data file, short or whole, and no leftover.
    std::string full = top + "/full";
    fs::create_directory(full);
    s.home = full;
    dos::set_write_room(4);
    EXPECT_TRUE(dos::init(s));
    dos::set_write_room(-1);
    EXPECT_TRUE(entries(full).empty());
}

}  // namespace

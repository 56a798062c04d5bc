// Drive table, confinement to drive roots, 8.3 names and aliases, directory search.
#include "test_dos_fixture.h"

namespace {

TEST_F(DosTest, PathsResolveInsideTheirDriveOnly) {
    write_host(c + "/SUB/F.DWG", "f");
    write_host(c + "/A.DWG", "a");
    write_host(outside + "/SECRET.DWG", "secret");
    // Three kinds of link: a directory and a file that lead out of C:, and a directory that stays
    // within it. Only the last may be followed.
    fs::create_directory_symlink(outside, c + "/OUT");
    fs::create_symlink(outside + "/SECRET.DWG", c + "/LEAK.DWG");
    fs::create_directory_symlink(c + "/SUB", c + "/INLINK");

    // The error depends on where resolution stops. A bad directory part, an illegal character or a
    // climb above the root gives path not found; a missing last name gives file not found; a last
    // name that links outside gives access denied. The climb is refused, not clamped to the root:
    // in SUB\..\..\A.DWG the first .. cancels SUB and the second would leave C:, although A.DWG
    // does exist in the root.
    struct Case {
        const char* path;
        int expect;  // open for reading
    } cases[] = {
        {"C:\\A.DWG", dos::OK},
        {"c:/sub/f.dwg", dos::OK},
        {"C:\\SUB\\..\\A.DWG", dos::OK},
        {"C:\\SUB\\.\\F.DWG", dos::OK},
        {"\\SUB\\F.DWG", dos::OK},
        {"INLINK\\F.DWG", dos::OK},  // a link that stays inside the drive
        {"C:\\..\\outside\\SECRET.DWG", dos::ERR_PATH_NOT_FOUND},
        {"..\\A.DWG", dos::ERR_PATH_NOT_FOUND},
        {"SUB\\..\\..\\A.DWG", dos::ERR_PATH_NOT_FOUND},
        {"/etc/passwd", dos::ERR_PATH_NOT_FOUND},  // rooted at C:, not at the host root
        {"C:\\OUT\\SECRET.DWG", dos::ERR_PATH_NOT_FOUND},
        {"LEAK.DWG", dos::ERR_ACCESS_DENIED},
        {"A<B.DWG", dos::ERR_PATH_NOT_FOUND},
        {"A B.DWG", dos::ERR_PATH_NOT_FOUND},
        {"A*.DWG", dos::ERR_PATH_NOT_FOUND},
        {"Q:\\A.DWG", dos::ERR_PATH_NOT_FOUND},
        {"C:\\NOPE.DWG", dos::ERR_FILE_NOT_FOUND},
    };
    for (const Case& k : cases) {
        int h = -1;
        EXPECT_EQ(dos::open(k.path, dos::ACCESS_READ | dos::SHARE_DENY_NONE, &h), k.expect)
            << k.path;
        // A refused open leaves h at -1, so only handles really obtained are closed.
        if (h >= 0) dos::close(h);
    }
    // Creating through a link that leads out must not touch its target.
    int h = -1;
    EXPECT_NE(dos::create("C:\\LEAK.DWG", 0, &h), dos::OK);
    // Reading the target back matters as much as the refusal: a create that followed the link and
    // then failed could already have emptied the file.
    EXPECT_EQ(read_host(outside + "/SECRET.DWG"), "secret");
    std::string host;
    EXPECT_FALSE(dos::to_host_path("C:\\OUT\\X", host));
    // The file need not exist, only its directory. The result starts from the drive root with its
    // links resolved, hence the canonical form of c below, which also holds where the temporary
    // directory is itself reached through a link.
    ASSERT_TRUE(dos::to_host_path("C:\\SUB\\NEW.DWG", host));
    EXPECT_EQ(host, fs::canonical(c).string() + "/SUB/NEW.DWG");
    // The link out is not listed either.
    EXPECT_EQ(sorted(find_all("C:\\*.*", 0x16)),
              (std::vector<std::string>{"A.DWG", "INLINK", "SUB"}));
}

TEST_F(DosTest, CurrentDirectoriesAreKeptPerDrive) {
    fs::create_directories(c + "/ACAD/DWG");
    fs::create_directories(d + "/ARCH");
    write_host(c + "/ACAD/DWG/HOUSE.DWG", "h");
    char buffer[80];

    // Two numberings are in use. get_drive, set_drive and drive_exists count from A as 0, so C is
    // 2; getcurdir counts from A as 1 and takes 0 for the current drive, so D is 4 there.
    EXPECT_EQ(dos::get_drive(), 2);
    ASSERT_EQ(dos::chdir("\\acad\\dwg"), dos::OK);
    ASSERT_EQ(dos::getcurdir(0, buffer), dos::OK);
    EXPECT_STREQ(buffer, "ACAD\\DWG");
    // getcwd adds the drive and root that getcurdir leaves out. This path takes 11 characters and
    // a terminator, so a buffer of 5 is refused with a null result instead of a shortened path.
    EXPECT_STREQ(dos::getcwd(buffer, sizeof buffer), "C:\\ACAD\\DWG");
    EXPECT_EQ(dos::getcwd(buffer, 5), nullptr);

    int h = -1;
    ASSERT_EQ(dos::open("C:HOUSE.DWG", dos::ACCESS_READ, &h),
              dos::OK);  // relative to C:'s directory
    dos::close(h);

    ASSERT_EQ(dos::chdir("D:ARCH"), dos::OK);
    EXPECT_EQ(dos::get_drive(), 2);  // another drive's directory, not the drive
    ASSERT_EQ(dos::getcurdir(4, buffer), dos::OK);
    EXPECT_STREQ(buffer, "ARCH");
    // The result is 26 although the setup holds only C:, D: and Z:, so it cannot be used to count
    // the drives present.
    EXPECT_EQ(dos::set_drive(3), 26);
    EXPECT_STREQ(dos::getcwd(buffer, sizeof buffer), "D:\\ARCH");
    // The relative step below needs C: current again. C: has kept ACAD\DWG in the meantime, so ..
    // leads to ACAD.
    dos::set_drive(2);

    ASSERT_EQ(dos::chdir(".."), dos::OK);
    EXPECT_STREQ(dos::getcwd(buffer, sizeof buffer), "C:\\ACAD");
    EXPECT_EQ(dos::chdir("HOUSE.DWG"), dos::ERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos::chdir("\\.."), dos::ERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos::getcurdir(8, buffer), dos::ERR_INVALID_DRIVE);
    EXPECT_FALSE(dos::drive_exists(7));
    EXPECT_TRUE(dos::drive_exists(25));
}

TEST_F(DosTest, HostNamesThatDoNotFitGetStableAliases) {
    const char* hosts[] = {
        "longfilename.dwg", "longfilename2.dwg", "a.dwg", "A.DWG", "my file.dwg", "x.y.z",
        "plan.dwg",         "Notes.txt"};
    // Each file holds its own host name, so the text read through an alias tells which host file
    // was reached.
    for (const char* name : hosts) write_host(c + "/" + name, name);
    // An alias keeps up to six characters of the base, then ~ and a number. Spaces and all dots
    // but the last are dropped: x.y.z becomes XY~1.Z. Where two hosts differ only in case, the
    // upper-case one keeps the plain name and a.dwg becomes A~1.DWG. The second long name shares
    // the base LONGFI and so takes ~2.
    const std::vector<std::string> expect = {"A.DWG",        "A~1.DWG",      "LONGFI~1.DWG",
                                             "LONGFI~2.DWG", "MYFILE~1.DWG", "NOTES.TXT",
                                             "PLAN.DWG",     "XY~1.Z"};
    EXPECT_EQ(find_all("*.*", 0), expect);  // returned in order of DOS name

    // Same names after a restart, and each reaches its own host file in any case.
    ASSERT_TRUE(dos::init(setup));
    EXPECT_EQ(find_all("*.*", 0), expect);
    struct Case {
        const char* dos_name;
        const char* host;
    } cases[] = {
        {"A.DWG", "A.DWG"},
        {"a~1.dwg", "a.dwg"},
        {"LONGFI~1.DWG", "longfilename.dwg"},
        {"longfi~2.Dwg", "longfilename2.dwg"},
        {"myfile~1.dwg", "my file.dwg"},
        {"Plan.Dwg", "plan.dwg"},
        {"notes.TXT", "Notes.txt"},
    };
    for (const Case& k : cases) {
        int h = -1;
        ASSERT_EQ(dos::open(k.dos_name, dos::ACCESS_READ, &h), dos::OK) << k.dos_name;
        char text[40] = {};
        unsigned got = 0;
        // One byte is held back so that the zeroed buffer still ends the text for the string
        // comparison.
        dos::read(h, text, sizeof text - 1, &got);
        EXPECT_STREQ(text, k.host) << k.dos_name;
        dos::close(h);
    }
    // A long name is not accepted in place of its alias.
    int h = -1;
    EXPECT_NE(dos::open("longfilename.dwg", dos::ACCESS_READ, &h), dos::OK);

    // Files made through DOS get upper-case host names.
    ASSERT_EQ(dos::create("new.dwg", 0, &h), dos::OK);
    dos::close(h);
    ASSERT_EQ(dos::mkdir("c:\\newdir"), dos::OK);
    EXPECT_TRUE(fs::is_regular_file(c + "/NEW.DWG"));
    EXPECT_TRUE(fs::is_directory(c + "/NEWDIR"));
}

TEST_F(DosTest, FindHonoursMasksAndPatterns) {
    for (const char* name :
         {"FILE.DWG", "FILE.SLD", "ABC.DWG", "AXC.TXT", "AC.DWG", "NOEXT", ".hidden"})
        write_host(c + "/" + name, "12345");
    write_host(c + "/SUBDIR/X.DWG", "x");
    fs::create_directory(c + "/SUBDIR/INNER");

    using V = std::vector<std::string>;
    // The pattern * matches only names without an extension, while *.* also takes NOEXT. The ?
    // needs a character in its place, so A?C.* passes over AC.DWG. Mask 0 leaves out directories
    // and hidden files; .hidden appears under 0x16, with an alias because of its leading dot. The
    // entries . and .. are listed in SUBDIR but not in the root.
    struct Case {
        const char* pattern;
        uint8_t mask;
        V expect;
    } cases[] = {
        {"*.DWG", 0, {"ABC.DWG", "AC.DWG", "FILE.DWG"}},
        {"*.dwg", 0, {"ABC.DWG", "AC.DWG", "FILE.DWG"}},
        {"A?C.*", 0, {"ABC.DWG", "AXC.TXT"}},
        {"FILE.*", 0, {"FILE.DWG", "FILE.SLD"}},
        {"*", 0, {"NOEXT"}},
        {"*.*", 0, {"ABC.DWG", "AC.DWG", "AXC.TXT", "FILE.DWG", "FILE.SLD", "NOEXT"}},
        {"C:\\*.*",
         dos::ATTR_DIRECTORY,
         {"ABC.DWG", "AC.DWG", "AXC.TXT", "FILE.DWG", "FILE.SLD", "NOEXT", "SUBDIR"}},
        {"C:/*.*",
         0x16,
         {"ABC.DWG", "AC.DWG", "AXC.TXT", "FILE.DWG", "FILE.SLD", "HIDDEN~1", "NOEXT", "SUBDIR"}},
        {"C:\\SUBDIR/*.*", 0x16, {".", "..", "INNER", "X.DWG"}},
        {"SUBDIR\\*.*", 0, {"X.DWG"}},
        {"C:SUBDIR\\X.DWG", 0, {"X.DWG"}},
    };
    for (const Case& k : cases) {
        int end = -1;
        V got = find_all(k.pattern, k.mask, &end);
        // Sorted, because these cases settle which entries match, not their order.
        EXPECT_EQ(sorted(got), k.expect) << k.pattern << " mask " << int(k.mask);
        EXPECT_EQ(end, dos::ERR_NO_MORE_FILES) << k.pattern;
    }
    // No match ends with the same code as a search that has run out; a directory that is missing
    // or above the root gives a path error instead. Callers can therefore tell an empty result
    // from a bad path.
    int end = -1;
    EXPECT_TRUE(find_all("*.XYZ", 0, &end).empty());
    EXPECT_EQ(end, dos::ERR_NO_MORE_FILES);
    find_all("NOPE\\*.*", 0, &end);
    EXPECT_EQ(end, dos::ERR_PATH_NOT_FOUND);
    find_all("..\\*.*", 0, &end);
    EXPECT_EQ(end, dos::ERR_PATH_NOT_FOUND);

    // What a search reports about an entry.
    dos::FindData data;
    // A directory's bare name finds the directory's own entry, not what is in it.
    ASSERT_EQ(dos::findfirst("SUBDIR", dos::ATTR_DIRECTORY, &data), dos::OK);
    EXPECT_TRUE(data.attrib & dos::ATTR_DIRECTORY);
    ASSERT_EQ(dos::findfirst("FILE.DWG", 0, &data), dos::OK);
    EXPECT_EQ(data.size, 5u);
    EXPECT_FALSE(data.attrib & dos::ATTR_DIRECTORY);
    // A DOS date keeps the years since 1980 in its top seven bits, above four bits of month and
    // five of day. A file written in 2020 gives 40 here.
    EXPECT_GE(data.date >> 9, 2020 - 1980);
    ASSERT_EQ(dos::findfirst("*.*", dos::ATTR_VOLUME, &data), dos::OK);
    EXPECT_EQ(data.attrib, dos::ATTR_VOLUME);
}

TEST_F(DosTest, SearchesSurviveNestingAndAbandonedSearchesAreReclaimed) {
    for (const char* name : {"A.DWG", "B.DWG", "C.DWG"}) write_host(c + "/" + name, "");
    for (const char* name : {"D1/X.DWG", "D1/Y.DWG"}) write_host(c + "/" + name, "");

    // The directory scan keeps a copy of its search while it searches a subdirectory.
    dos::FindData outer;
    ASSERT_EQ(dos::findfirst("*.DWG", 0, &outer), dos::OK);
    // The position of a search travels with its FindData: a plain copy, put back after the inner
    // search has finished, goes on from A.DWG to B.DWG.
    dos::FindData saved = outer;
    EXPECT_EQ(find_all("D1\\*.*", 0), (std::vector<std::string>{"X.DWG", "Y.DWG"}));
    outer = saved;
    ASSERT_EQ(dos::findnext(&outer), dos::OK);
    EXPECT_STREQ(outer.name, "B.DWG");

    // Many searches left unfinished: new searches still work; a search whose slot was taken
    // over ends instead of going on with another search's results.
    dos::FindData abandoned[40];
    for (dos::FindData& f : abandoned) ASSERT_EQ(dos::findfirst("*.DWG", 0, &f), dos::OK);
    EXPECT_EQ(find_all("*.DWG", 0), (std::vector<std::string>{"A.DWG", "B.DWG", "C.DWG"}));
    // The earliest of the forty has lost its slot, while the latest still goes on below, even
    // after one more full search has run.
    EXPECT_EQ(dos::findnext(&abandoned[0]), dos::ERR_NO_MORE_FILES);
    ASSERT_EQ(dos::findnext(&abandoned[39]), dos::OK);
    EXPECT_STREQ(abandoned[39].name, "B.DWG");
    // A block that no findfirst has filled must also end quietly, not pick up some other search.
    dos::FindData garbage{};
    EXPECT_EQ(dos::findnext(&garbage), dos::ERR_NO_MORE_FILES);
}

TEST_F(DosTest, EnvironmentGivesDrivesHomeAndDataFolder) {
    // The lower-case d is taken as D. Z is dropped because that letter belongs to the home, and
    // the entry without an equals sign is skipped; neither spoils the valid entries.
    dos::setenv("VIRDA_DRIVES", "C=/srv/drawings;d=/mnt/archive;Z=/nope;bad");
    dos::setenv("VIRDA_HOME", "/var/virda-home");
    dos::setenv("VIRDA_DATA_DIR", "/opt/virda-data");
    dos::DriveSetup s = dos::setup_from_environment();
    EXPECT_EQ(s.drives,
              (std::map<char, std::string>{{'C', "/srv/drawings"}, {'D', "/mnt/archive"}}));
    EXPECT_EQ(s.home, "/var/virda-home");
    EXPECT_EQ(s.data_dir, "/opt/virda-data");

    // A null value removes a variable. With the three settings gone the fallbacks show: C: alone
    // at the current directory, and the home under XDG_CONFIG_HOME, or under .config in HOME once
    // that is unset too.
    dos::setenv("VIRDA_DRIVES", nullptr);
    dos::setenv("VIRDA_HOME", nullptr);
    dos::setenv("VIRDA_DATA_DIR", nullptr);
    dos::setenv("XDG_CONFIG_HOME", "/xdg");
    s = dos::setup_from_environment();
    EXPECT_EQ(s.drives, (std::map<char, std::string>{{'C', fs::current_path().string()}}));
    EXPECT_EQ(s.home, "/xdg/virda");
    EXPECT_FALSE(s.data_dir.empty());  // the build tree's data folder here
    dos::setenv("XDG_CONFIG_HOME", nullptr);
    const char* home = dos::getenv("HOME");
    // The value is copied before HOME is changed, since the pointer may refer to the text being
    // replaced. The environment belongs to the whole process, so HOME is put back afterwards, or
    // removed again if it was not set.
    std::string saved_home = home ? home : "";
    dos::setenv("HOME", "/home/someone");
    EXPECT_EQ(dos::setup_from_environment().home, "/home/someone/.config/virda");
    dos::setenv("HOME", home ? saved_home.c_str() : nullptr);
    EXPECT_EQ(dos::getenv("XDG_CONFIG_HOME"), nullptr);
}

TEST_F(DosTest, HomeIsCreatedAndSeededWithWhatItLacks) {
    std::string data = top + "/data";
    write_host(data + "/VIRDA.DEV", "catalogue");
    write_host(data + "/SYSTEM08.FNT", "font8");  // SYSTEM16.FNT missing from the data folder
    std::string home = top + "/cfg/virda";
    write_host(home + "/system08.fnt", "mine");  // already there, under any case: kept
    dos::DriveSetup s = setup;
    s.home = home;
    s.data_dir = data;
    // A seed file absent from the data folder does not make init fail; it is simply not copied.
    ASSERT_TRUE(dos::init(s));
    EXPECT_EQ(read_host(home + "/VIRDA.DEV"), "catalogue");
    EXPECT_EQ(read_host(home + "/system08.fnt"), "mine");
    // The check for an existing file ignores case. Otherwise the home would hold two files whose
    // DOS names clash, and the user's own might no longer be the one opened.
    EXPECT_FALSE(fs::exists(home + "/SYSTEM08.FNT"));
    EXPECT_FALSE(fs::exists(home + "/SYSTEM16.FNT"));
    int h = -1;
    // Left open on purpose for the count at the end, which expects the next init to have closed
    // it.
    EXPECT_EQ(dos::open("Z:\\VIRDA.DEV", dos::ACCESS_READ, &h), dos::OK);

    // A drive whose directory is missing is left out; the others stay.
    s.drives['E'] = top + "/missing";
    // A false result does not mean that nothing was set up: C: is usable afterwards and only E: is
    // absent.
    EXPECT_FALSE(dos::init(s));
    EXPECT_FALSE(dos::drive_exists(4));
    EXPECT_TRUE(dos::drive_exists(2));
    EXPECT_EQ(dos::open_file_count(), 0);  // init closed the file above
}

}  // namespace

// Host names as typed on a Linux command line, found on the host and given their DOS paths.
#include <unistd.h>

#include "test_dos_fixture.h"

namespace {

class HostNames : public DosTest {
  protected:
    std::string saved_cwd;
    void SetUp() override {
        DosTest::SetUp();
        char buffer[4096];
        ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
        saved_cwd = buffer;
        ASSERT_EQ(::chdir(c.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(saved_cwd.c_str()), 0);
        DosTest::TearDown();
    }
    std::string dos_of(const std::string& typed) {
        return dos::dos_path_of_host_path(dos::host_path_of_name(typed));
    }
};

TEST_F(HostNames, NamesBelowADriveGetTheirPathOnIt) {
    write_host(c + "/Plans 1990/Ground Floor.dwg", "x");
    write_host(c + "/plan.dwg", "x");
    write_host(d + "/arch/OLD.DWG", "x");
    struct Case {
        std::string typed, dos;
    } cases[] = {
        {"plan.dwg", "C:\\PLAN.DWG"},
        {"PLAN.DWG", "C:\\PLAN.DWG"},                                   // any case
        {"plans 1990/ground floor.DWG", "C:\\PLANS1~1\\GROUND~1.DWG"},  // long names, any case
        {"PLANS1~1/GROUND~1.DWG", "C:\\PLANS1~1\\GROUND~1.DWG"},        // aliases
        {"./Plans 1990/../plan.dwg", "C:\\PLAN.DWG"},
        {c + "/Plans 1990", "C:\\PLANS1~1"},
        {".", "C:\\"},
        {d + "/arch/old.dwg", "D:\\ARCH\\OLD.DWG"},  // below another drive
        {"nothing.dwg", ""},
        {"Plans 1990/nothing.dwg", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(dos_of(k.typed), k.dos) << k.typed;
    EXPECT_FALSE(dos::drive_exists(4));  // nothing was added
}

// Outside every drive: a further drive rooted at the file's directory, which later names in
// that directory share, and whose files open through DOS.
TEST_F(HostNames, NamesOutsideEveryDriveGetADriveOfTheirOwn) {
    write_host(outside + "/Long Name.dwg", "first");
    write_host(outside + "/two.dwg", "second");
    write_host(outside + "/sub/three.dwg", "third");
    EXPECT_EQ(dos_of(outside + "/long name.dwg"), "E:\\LONGNA~1.DWG");
    EXPECT_EQ(dos_of(outside + "/two.dwg"), "E:\\TWO.DWG");
    EXPECT_EQ(dos_of(outside + "/sub/three.dwg"), "E:\\SUB\\THREE.DWG");
    EXPECT_EQ(dos_of(top), "F:\\");  // the folder above: a directory is its drive's root
    std::string host;
    ASSERT_TRUE(dos::to_host_path("E:\\LONGNA~1.DWG", host));
    EXPECT_EQ(read_host(host), "first");
}

// A path too deep for the program's buffers is given a drive at its own directory; a link
// out of C: is followed to where it leads.
TEST_F(HostNames, DeepPathsAndLinksOutOfADrive) {
    std::string deep = c;
    for (int i = 0; i < 10; ++i) deep += "/LEVEL" + std::to_string(i);
    write_host(deep + "/DEEP.DWG", "deep");
    EXPECT_EQ(dos_of(deep + "/DEEP.DWG"), "E:\\DEEP.DWG");
    write_host(outside + "/target.dwg", "target");
    fs::create_symlink(outside + "/target.dwg", c + "/link.dwg");
    EXPECT_EQ(dos_of("link.dwg"), "F:\\TARGET.DWG");
}

}  // namespace

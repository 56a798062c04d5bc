// One host entry named alone: the DOS name (alias included) and the figures a search of its
// whole directory gives it, in a directory where aliases run past ~9 and stems collide.
#include <unistd.h>

#include <map>
#include <random>
#include <set>

#include "test_dos_fixture.h"

namespace {

TEST_F(DosTest, AnEntryNamedAloneGetsWhatTheWholeDirectoryGivesIt) {
    std::vector<std::string> hosts = {
        "LONGNA~3.TXT",  "longna~5.txt",                    // fitting names that look like aliases
        "abcdefgh1.txt", "abcdefgh2.txt", "abcdefxy1.txt",  // stems that share their aliases
        "A.DWG",         "A.dwg",         "a.dwg",         "PLAN.DWG", "my file.dwg",
        "x.y.z",         ".hidden",       "..dots",        "Sub Dir"};
    for (int i = 1; i <= 12; ++i) hosts.push_back("longname_" + std::to_string(100 + i) + ".txt");
    for (const std::string& h : hosts)
        if (h != "Sub Dir") write_host(c + "/" + h, h);
    fs::create_directory(c + "/Sub Dir");
    fs::create_symlink(outside, c + "/away");  // leads out of the drive: never shown

    std::map<std::string, dos::FindData> listed;
    dos::FindData f;
    for (int err = dos::findfirst("C:\\*.*", 0x16, &f); err == dos::OK; err = dos::findnext(&f))
        listed[f.name] = f;

    std::map<std::string, std::string> alone;  // host name -> DOS name
    for (const std::string& h : hosts) {
        ASSERT_EQ(dos::find_host_entry("C:\\", h, 0x16, &f), dos::OK) << h;
        alone[h] = f.name;
        ASSERT_TRUE(listed.count(f.name)) << h << " as " << f.name;
        const dos::FindData& l = listed[f.name];
        EXPECT_EQ(f.attrib, l.attrib) << h;
        EXPECT_EQ(f.size, l.size) << h;
        EXPECT_EQ(f.date, l.date) << h;
        EXPECT_EQ(f.time, l.time) << h;
        if (h == "Sub Dir") continue;
        // The name reaches this host file and no other.
        int handle = -1;
        ASSERT_EQ(dos::open((std::string("C:\\") + f.name).c_str(), dos::ACCESS_READ, &handle),
                  dos::OK);
        char text[40] = {};
        unsigned got = 0;
        dos::read(handle, text, sizeof text - 1, &got);
        dos::close(handle);
        EXPECT_EQ(text, h);
    }
    EXPECT_EQ(alone.size(), listed.size());  // every entry shown, each under its own name

    // Numbering goes on past fitting names, into two digits, and across stems.
    const std::map<std::string, std::string> expect = {
        {"LONGNA~3.TXT", "LONGNA~3.TXT"},
        {"longna~5.txt", "LONGNA~5.TXT"},
        {"longname_101.txt", "LONGNA~1.TXT"},
        {"longname_103.txt", "LONGNA~4.TXT"},
        {"longname_104.txt", "LONGNA~6.TXT"},
        {"longname_107.txt", "LONGNA~9.TXT"},
        {"longname_108.txt", "LONGN~10.TXT"},
        {"longname_112.txt", "LONGN~14.TXT"},
        {"abcdefgh1.txt", "ABCDEF~1.TXT"},
        {"abcdefgh2.txt", "ABCDEF~2.TXT"},
        {"abcdefxy1.txt", "ABCDEF~3.TXT"},
        {"A.DWG", "A.DWG"},
        {"A.dwg", "A~1.DWG"},
        {"a.dwg", "A~2.DWG"},
        {".hidden", "HIDDEN~1"},
        {"Sub Dir", "SUBDIR~1"},
    };
    for (const auto& [host, dos_name] : expect) EXPECT_EQ(alone[host], dos_name) << host;

    // What the search would not return, it does not return alone either.
    struct Miss {
        const char* host;
        uint8_t mask;
        int err;
    } misses[] = {
        {".hidden", 0, dos::ERR_FILE_NOT_FOUND},
        {"Sub Dir", 0, dos::ERR_FILE_NOT_FOUND},
        {"away", 0x16, dos::ERR_FILE_NOT_FOUND},
        {"nothing.dwg", 0x16, dos::ERR_FILE_NOT_FOUND},
        {"Sub Dir/../A.DWG", 0x16, dos::ERR_FILE_NOT_FOUND},
        {"..", 0x16, dos::ERR_FILE_NOT_FOUND},
    };
    for (const Miss& m : misses)
        EXPECT_EQ(dos::find_host_entry("C:\\", m.host, m.mask, &f), m.err) << m.host;
    EXPECT_EQ(dos::find_host_entry("C:\\NOPE", "A.DWG", 0, &f), dos::ERR_PATH_NOT_FOUND);
    ASSERT_EQ(dos::find_host_entry("C:\\SUBDIR~1", "..", 0x16, &f), dos::ERR_FILE_NOT_FOUND);
}

// Many names made of few characters, so that they meet in every way: each named alone gets
// the name the whole listing gives it.
TEST_F(DosTest, RandomNamesNamedAloneGetTheirListingsNames) {
    std::mt19937 random(14);
    const std::string letters = "aAbB~1. _";
    std::set<std::string> hosts;
    while (hosts.size() < 400) {
        std::string name(1 + random() % 11, ' ');
        for (char& ch : name) ch = letters[random() % letters.size()];
        if (name != "." && name != ".." && name.find_first_not_of(' ') != std::string::npos)
            hosts.insert(name);
    }
    for (const std::string& h : hosts) write_host(c + "/" + h, "");
    std::multiset<std::string> listed, alone;
    dos::FindData f;
    for (int err = dos::findfirst("C:\\*.*", 0x16, &f); err == dos::OK; err = dos::findnext(&f))
        listed.insert(f.name);
    for (const std::string& h : hosts) {
        ASSERT_EQ(dos::find_host_entry("C:\\", h, 0x16, &f), dos::OK) << h;
        alone.insert(f.name);
        // The name found alone is the one the listing reaches this host file by.
        std::string host;
        ASSERT_TRUE(dos::to_host_path((std::string("C:\\") + f.name).c_str(), host));
        EXPECT_EQ(host, fs::canonical(c).string() + "/" + h) << f.name;
    }
    EXPECT_EQ(alone, listed);
}

}  // namespace

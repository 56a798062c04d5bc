// Listings held for a scan: the searches and lookups answer as from the host, and once
// released the disk is read afresh.
#include "test_dos_fixture.h"

namespace {

// The expected lists are taken before anything is held, so held answers are compared with plain
// ones. The comparison is of whole vectors, so a held listing that returned the right names in
// another order would fail.
TEST_F(DosTest, HeldListingsAnswerAsTheHostAndAreForgottenWhenReleased) {
    write_host(c + "/acad/Plan.dwg", "x");
    write_host(c + "/acad/long name.dwg", "x");
    write_host(c + "/ACAD2/B.DWG", "xy");
    const auto plain_acad = find_all("C:\\ACAD\\*.*", 0x16);
    const auto plain_root = find_all("C:\\*.*", 0x16);
    dos::hold_listings(true);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass from the held listings
        EXPECT_EQ(find_all("C:\\ACAD\\*.*", 0x16), plain_acad);
        EXPECT_EQ(find_all("C:/*.*", 0x16), plain_root);
        dos::FindData found;
        ASSERT_EQ(dos::findfirst("C:\\ACAD2\\B.DWG", 0, &found), 0);
        EXPECT_EQ(found.size, 2u);
    }
    // NEW.DWG goes straight onto the host after ACAD has been listed and held. A listing kept
    // beyond the release would lack it, so finding it afterwards shows that the directory was read
    // again.
    write_host(c + "/acad/NEW.DWG", "x");
    dos::hold_listings(false);
    const auto after = find_all("C:\\ACAD\\*.*", 0x16);
    EXPECT_NE(std::find(after.begin(), after.end(), "NEW.DWG"), after.end());
}

}  // namespace

namespace {

// Every figure of every entry a search returns, in its order.
std::vector<std::string> records(const char* pattern, uint8_t mask, uint8_t required) {
    // The attributes must stay second, right after the first space: the test below parses them
    // from there.
    std::vector<std::string> out;
    dos::FindData f;
    for (int err = dos::findfirst(pattern, mask, required, &f); err == dos::OK;
         err = dos::findnext(&f))
        out.push_back(std::string(f.name) + " " + std::to_string(f.attrib) + " " +
                      std::to_string(f.size) + " " + std::to_string(f.date) + " " +
                      std::to_string(f.time));
    return out;
}

TEST_F(DosTest, SearchesForSomeKindsReturnTheWholeSearchsEntriesOfThoseKindsInItsOrder) {
    for (const char* name : {"PLAN.DWG", "b.dwg", ".hidden.dwg", "NOTE.TXT", "SUB/X.DWG"})
        write_host(c + "/" + name, name);
    for (const char* name : {"DIR.DWG", ".git", "SUB/INNER"})
        fs::create_directories(c + "/" + name);
    fs::create_symlink(c + "/SUB", c + "/tosub");
    fs::create_symlink(c + "/PLAN.DWG", c + "/toplan.dwg");
    fs::create_symlink(outside, c + "/away");
    // Without the owner's write permission this file gives the searches that require 0x01, the
    // read-only bit, an entry to find.
    fs::permissions(c + "/NOTE.TXT", fs::perms::owner_write, fs::perm_options::remove);

    for (bool held : {false, true}) {
        dos::hold_listings(held);
        for (const char* pattern : {"C:\\*.*", "C:\\*.DWG", "C:\\SUB\\*.*"}) {
            // The whole search, by which the others are judged: each entry's attributes read
            // off its record.
            const std::vector<std::string> all = records(pattern, 0x16, 0);
            for (uint8_t mask : {0x00, 0x02, 0x10, 0x16}) {
                for (uint8_t required : {0x00, 0x10, 0x02, 0x01}) {
                    std::vector<std::string> expect;
                    for (const std::string& r : all) {
                        const int attrib = std::stoi(r.substr(r.find(' ') + 1));
                        // Only hidden, system and directory bits can bar an entry; a read-only
                        // file passes mask 0. A hidden directory (0x12) under mask 0x10 leaves
                        // 0x02 uncovered and is dropped, even when 0x10 is required.
                        const int special = attrib & 0x16;
                        if ((special & ~mask) == 0 && (attrib & required) == required)
                            expect.push_back(r);
                    }
                    // Mask 0 with 0x10 required expects nothing, since the mask has already
                    // dropped the directories.
                    EXPECT_EQ(records(pattern, mask, required), expect)
                        << pattern << " mask " << int(mask) << " required " << int(required)
                        << (held ? " held" : "");
                }
            }
        }
        // Released after each round, so holding does not outlast the test.
        dos::hold_listings(false);
    }
}

}  // namespace

// Listings held for a scan: the searches and lookups answer as from the host, and once
// released the disk is read afresh.
#include "test_dos_fixture.h"

namespace {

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
    write_host(c + "/acad/NEW.DWG", "x");
    dos::hold_listings(false);
    const auto after = find_all("C:\\ACAD\\*.*", 0x16);
    EXPECT_NE(std::find(after.begin(), after.end(), "NEW.DWG"), after.end());
}

}  // namespace

// Handles and sharing, streams and text mode, dates, disk space, and the directory
// operations that change the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "test_dos_fixture.h"

namespace {

// Opens `path` in a child process (its own open, as another program would) and returns
// the error code the child got.
int open_in_child(const char* path, int mode) {
    // The fork copies the parent's drive setup, so the child can use DOS paths at once; h is its
    // own and is left for the process exit to close.
    pid_t pid = fork();
    if (pid == 0) {
        int h = -1;
        int err = dos::open(path, mode, &h);
        // _exit skips the exit handlers and test reporting that belong to the parent. An exit
        // status keeps 8 bits, so the error code must stay below 256.
        _exit(err);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DosTest, SharingModesRefuseOtherOpeners) {
    write_host(c + "/PLAN.DWG", "drawing");
    struct Case {
        // The holder value is share flags alone, as the loop adds read access; the opener value is
        // a whole mode, used for the child's open and the one in this process.
        int holder, opener, expect;
    } cases[] = {
        {dos::SHARE_DENY_ALL, dos::ACCESS_READ | dos::SHARE_DENY_NONE, dos::ERR_SHARING},
        {dos::SHARE_DENY_ALL, dos::ACCESS_READ | dos::SHARE_DENY_ALL, dos::ERR_SHARING},
        {dos::SHARE_COMPAT, dos::ACCESS_READ | dos::SHARE_DENY_WRITE, dos::ERR_SHARING},
        {dos::SHARE_DENY_WRITE, dos::ACCESS_READ | dos::SHARE_DENY_WRITE, dos::OK},
        {dos::SHARE_DENY_WRITE, dos::ACCESS_READ | dos::SHARE_DENY_ALL, dos::ERR_SHARING},
        {dos::SHARE_DENY_NONE, dos::ACCESS_READ | dos::SHARE_DENY_ALL, dos::OK},
    };
    // Order counts: an opener that denies all is refused where the holder denies writing, yet let
    // in where the holder denies nothing.
    for (const Case& k : cases) {
        int h = -1;
        ASSERT_EQ(dos::open("PLAN.DWG", dos::ACCESS_READ | k.holder, &h), dos::OK);
        EXPECT_EQ(open_in_child("C:\\PLAN.DWG", k.opener), k.expect) << k.holder << " " << k.opener;
        int again = -1;  // a second open here is another opener too
        EXPECT_EQ(dos::open("plan.dwg", k.opener, &again), k.expect) << k.holder << " " << k.opener;
        // A granted second open must be closed too, or it would still hold the file in the next
        // case.
        if (again >= 0) dos::close(again);
        ASSERT_EQ(dos::close(h), dos::OK);
    }
    // With the holder gone even an opener that denies all gets in, so the refusals came from the
    // sharing and close releases it.
    EXPECT_EQ(open_in_child("C:\\PLAN.DWG", dos::ACCESS_READ | dos::SHARE_DENY_ALL), dos::OK);

    // Creating over a file someone holds fails and leaves it whole; so does deleting it.
    int h = -1, other = -1;
    ASSERT_EQ(dos::open("PLAN.DWG", dos::ACCESS_READ | dos::SHARE_DENY_ALL, &h), dos::OK);
    // Creating cuts an existing file to nothing, so the sharing check has to come before the cut
    // for the text to survive.
    EXPECT_EQ(dos::create("PLAN.DWG", 0, &other), dos::ERR_SHARING);
    EXPECT_EQ(dos::remove("PLAN.DWG"), dos::ERR_ACCESS_DENIED);
    dos::close(h);
    EXPECT_EQ(read_host(c + "/PLAN.DWG"), "drawing");
}

TEST_F(DosTest, HandlesReadWriteSeekAndRefuseWhatDosRefuses) {
    int h = -1;
    unsigned done = 0;
    ASSERT_EQ(dos::create("DATA.BIN", 0, &h), dos::OK);
    ASSERT_EQ(dos::write(h, "0123456789", 10, &done), dos::OK);
    EXPECT_EQ(done, 10u);
    long at = -1;
    // Origin 2 counts from the end, so -4 in 10 bytes is offset 6. The read below asks for 8
    // bytes, gets the 4 that are left and still returns OK.
    ASSERT_EQ(dos::lseek(h, -4, 2, &at), dos::OK);
    EXPECT_EQ(at, 6);
    char buf[8] = {};
    ASSERT_EQ(dos::read(h, buf, sizeof buf, &done), dos::OK);
    EXPECT_EQ(std::string(buf, done), "6789");
    ASSERT_EQ(dos::lseek(h, 3, 0, &at), dos::OK);
    ASSERT_EQ(dos::write(h, "", 0, &done), dos::OK);  // writing nothing cuts the file here
    dos::close(h);
    EXPECT_EQ(read_host(c + "/DATA.BIN"), "012");

    // Read-only files: no write access, no delete; the attribute shows.
    ASSERT_EQ(dos::create("RO.DWG", dos::ATTR_READONLY, &h), dos::OK);
    dos::close(h);
    uint8_t attrib = 0;
    ASSERT_EQ(dos::get_attributes("RO.DWG", &attrib), dos::OK);
    EXPECT_TRUE(attrib & dos::ATTR_READONLY);
    EXPECT_EQ(dos::open("RO.DWG", dos::ACCESS_WRITE, &h), dos::ERR_ACCESS_DENIED);
    EXPECT_EQ(dos::open("RO.DWG", dos::ACCESS_READ_WRITE, &h), dos::ERR_ACCESS_DENIED);
    EXPECT_EQ(dos::remove("RO.DWG"), dos::ERR_ACCESS_DENIED);
    ASSERT_EQ(dos::open("RO.DWG", dos::ACCESS_READ, &h), dos::OK);
    EXPECT_EQ(dos::write(h, "x", 1, &done), dos::ERR_ACCESS_DENIED);
    dos::close(h);
    EXPECT_EQ(dos::open("\\", dos::ACCESS_READ, &h), dos::ERR_ACCESS_DENIED);

    // The handle table is bounded; a freed handle is used again.
    std::vector<int> handles;
    int err;
    // Denying nothing lets the openers coexist, so what ends the loop is the full table, not a
    // sharing refusal.
    while ((err = dos::open("DATA.BIN", dos::ACCESS_READ | dos::SHARE_DENY_NONE, &h)) == dos::OK)
        handles.push_back(h);
    EXPECT_EQ(err, dos::ERR_TOO_MANY_OPEN);
    EXPECT_EQ(handles.size(), 15u);
    EXPECT_EQ(dos::open_file_count(), 15);
    dos::close(handles.back());
    EXPECT_EQ(dos::open("DATA.BIN", dos::ACCESS_READ, &h), dos::OK);
    // The list still holds the number closed above, which the new open may have been given again,
    // so the close of h after the loop can fail; what counts is that nothing stays open.
    for (int x : handles) dos::close(x);
    dos::close(h);
    EXPECT_EQ(dos::close(h), dos::ERR_INVALID_HANDLE);
    EXPECT_EQ(dos::read(1, buf, 1, &done), dos::ERR_INVALID_HANDLE);
    EXPECT_EQ(dos::open_file_count(), 0);
}

TEST_F(DosTest, TextStreamsTranslateLineEndsBinaryStreamsDoNot) {
    dos::Stream* s = dos::fopen("OUT.TXT", "w", dos::SHARE_DENY_ALL);
    ASSERT_NE(s, nullptr);
    dos::fputs("one\ntwo\n", s);
    dos::fprintf(s, "%d\n", 42);
    // The offset counts translated bytes, even before the stream is closed: 10 for the two lines
    // and 4 for 42 with its CR LF.
    EXPECT_EQ(dos::ftell(s), 14);
    ASSERT_EQ(dos::fclose(s), 0);
    EXPECT_EQ(read_host(c + "/OUT.TXT"), "one\r\ntwo\r\n42\r\n");

    s = dos::fopen("OUT.TXT", "a", dos::SHARE_DENY_ALL);
    dos::fputs("end\n", s);
    dos::fclose(s);
    EXPECT_EQ(read_host(c + "/OUT.TXT"), "one\r\ntwo\r\n42\r\nend\r\n");

    // A CR LF split across the stream's buffer, a lone CR, and Ctrl-Z ending the input.
    std::string raw = std::string(4095, 'x') + "\r\ny\rz\r\n\x1Atrailing";
    // With 4095 letters in front, the CR is byte 4095 counted from 0 and the LF byte 4096, so they
    // fall on either side of a 4096-byte mark.
    write_host(c + "/IN.TXT", raw);
    s = dos::fopen("IN.TXT", "r", dos::SHARE_DENY_ALL);
    ASSERT_NE(s, nullptr);
    std::string text;
    for (int ch; (ch = dos::fgetc(s)) >= 0;) text += char(ch);
    // The CR goes where an LF follows and stays where it stands alone; Ctrl-Z and what comes after
    // it are not delivered.
    EXPECT_EQ(text, std::string(4095, 'x') + "\ny\rz\n");
    EXPECT_TRUE(dos::feof(s));
    // Positions are file offsets: seek back to a remembered place and read on.
    ASSERT_EQ(dos::fseek(s, 4095, 0), 0);
    char line[16];
    ASSERT_NE(dos::fgets(line, sizeof line, s), nullptr);
    EXPECT_STREQ(line, "\n");
    long mark = dos::ftell(s);
    EXPECT_EQ(mark, 4097);
    ASSERT_NE(dos::fgets(line, sizeof line, s), nullptr);
    EXPECT_STREQ(line, "y\rz\n");
    ASSERT_EQ(dos::fseek(s, mark, 0), 0);
    EXPECT_EQ(dos::fgetc(s), 'y');
    dos::fclose(s);

    s = dos::fopen("IN.TXT", "rb", dos::SHARE_DENY_ALL);
    std::string bytes(raw.size() + 10, '\0');
    // The buffer is 10 bytes larger than the file, and with an item size of 1 the result counts
    // bytes, so the string ends where the file did.
    bytes.resize(dos::fread(bytes.data(), 1, bytes.size(), s));
    EXPECT_EQ(bytes, raw);
    EXPECT_EQ(dos::ftell(s), long(raw.size()));
    dos::fclose(s);

    s = dos::fopen("BIN.DAT", "wb", dos::SHARE_DENY_ALL);
    dos::fwrite("a\nb\r\n\x1A", 1, 6, s);
    dos::fclose(s);
    EXPECT_EQ(read_host(c + "/BIN.DAT"), "a\nb\r\n\x1A");

    // Read and write on one stream: the write lands where reading stopped.
    s = dos::fopen("BIN.DAT", "r+b", dos::SHARE_DENY_ALL);
    EXPECT_EQ(dos::fgetc(s), 'a');
    // A seek by 0 is needed between reading and writing, as on C streams; the X then replaces the
    // byte at offset 1 and the position is 2.
    dos::fseek(s, 0, 1);
    dos::fputc('X', s);
    EXPECT_EQ(dos::ftell(s), 2);
    dos::fclose(s);
    EXPECT_EQ(read_host(c + "/BIN.DAT"), "aXb\r\n\x1A");

    EXPECT_EQ(dos::fopen("MISSING.TXT", "r", dos::SHARE_DENY_ALL), nullptr);
    EXPECT_EQ(dos::fopen("OUT.TXT", "q", dos::SHARE_DENY_ALL), nullptr);
    EXPECT_EQ(dos::open_file_count(), 0);
}

TEST_F(DosTest, DiskFreeFitsSixteenBitClustersAndThirtyTwoBitProducts) {
    struct Case {
        uint64_t total, free;
        uint16_t sectors_per_cluster, total_clusters, available;
    } cases[] = {
        {1457664, 512 * 100, 1, 2847, 100},  // a floppy's worth
        {100ull << 20, 50ull << 20, 4, 51200, 25600},
        {2ull << 30, 1ull << 30, 64, 65535, 32768},
        {1ull << 40, 1ull << 39, 64, 65535, 65535},  // a large disk reports about 2 GB
        {1ull << 30, 2ull << 30, 64, 32768, 32768},  // free never above total
        {0, 0, 1, 0, 0},
    };
    for (const Case& k : cases) {
        dos::DiskFree f{};
        // Clusters grow until the count fits 16 bits: 100 MB is 204800 sectors, 2 to a cluster
        // still gives 102400, and 4 give 51200. At 64 sectors the size stops and the count is
        // capped at 65535.
        dos::scale_disk_free(k.total, k.free, &f);
        EXPECT_EQ(f.bytes_per_sector, 512);
        EXPECT_EQ(f.sectors_per_cluster, k.sectors_per_cluster) << k.total;
        EXPECT_EQ(f.total_clusters, k.total_clusters) << k.total;
        EXPECT_EQ(f.available_clusters, k.available) << k.total;
        // What the program computes, in 32 bits.
        int64_t product = int64_t(f.total_clusters) * f.sectors_per_cluster * f.bytes_per_sector;
        // The largest case is 65535 * 64 * 512 = 2147450880; one more cluster would be 2^31 and
        // overflow a signed 32-bit result.
        EXPECT_LE(product, INT32_MAX);
    }
    dos::DiskFree f{};
    ASSERT_EQ(dos::disk_free(0, &f), dos::OK);
    EXPECT_EQ(f.bytes_per_sector, 512);
    EXPECT_GT(f.total_clusters, 0);
    EXPECT_EQ(dos::disk_free(9, &f), dos::ERR_INVALID_DRIVE);
}

TEST_F(DosTest, DatesPackAndFileTimesRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s;
        uint16_t date, time;
    } cases[] = {
        {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
        {1991, 6, 15, 13, 45, 30, uint16_t((11 << 9) | (6 << 5) | 15),
         uint16_t((13 << 11) | (45 << 5) | 15)},
        {2107, 12, 31, 23, 59, 58, uint16_t((127 << 9) | (12 << 5) | 31),
         uint16_t((23 << 11) | (59 << 5) | 29)},
    };
    for (const Case& k : cases) {
        // The year is stored from 1980 in 7 bits, so 2107 is the last, as 127. 1991-06-15 packs as
        // 11, 6, 15.
        EXPECT_EQ(dos::pack_date(k.y, k.mo, k.d), k.date);
        // Seconds are stored halved, 30 as 15 and 58 as 29, so an odd second could not come back
        // from the round trip.
        EXPECT_EQ(dos::pack_time(k.h, k.mi, k.s), k.time);
        int y, mo, d, h, mi, s;
        dos::unpack_date(k.date, &y, &mo, &d);
        dos::unpack_time(k.time, &h, &mi, &s);
        EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}),
                  std::vector<int>({k.y, k.mo, k.d, k.h, k.mi, k.s}));
    }
    EXPECT_EQ(dos::pack_date(1975, 7, 4), 0x0021);  // before 1980: the first day DOS knows

    // A time set on a handle holds even when the file is written afterwards.
    int h = -1;
    unsigned done;
    uint16_t date = dos::pack_date(1991, 6, 15), time = dos::pack_time(13, 45, 30);
    ASSERT_EQ(dos::create("COPY.DWG", 0, &h), dos::OK);
    ASSERT_EQ(dos::set_file_time(h, date, time), dos::OK);
    // On its own this write would set the host file's time to now, so the time chosen above has to
    // be put back after it.
    dos::write(h, "late", 4, &done);
    dos::close(h);
    dos::FindData found;
    ASSERT_EQ(dos::findfirst("COPY.DWG", 0, &found), dos::OK);
    EXPECT_EQ(found.date, date);
    EXPECT_EQ(found.time, time);
    ASSERT_EQ(dos::open("COPY.DWG", dos::ACCESS_READ, &h), dos::OK);
    uint16_t got_date = 0, got_time = 0;
    ASSERT_EQ(dos::get_file_time(h, &got_date, &got_time), dos::OK);
    EXPECT_EQ(got_date, date);
    EXPECT_EQ(got_time, time);
    dos::close(h);

    // A host file older than 1980 shows as 1980-01-01.
    write_host(c + "/OLD.DWG", "");
    // UTIME_OMIT leaves the access time alone; 365 days after the start of 1970 is 1971-01-01,
    // before DOS dates begin.
    struct timespec old[2] = {{0, UTIME_OMIT}, {86400 * 365, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (c + "/OLD.DWG").c_str(), old, 0), 0);
    ASSERT_EQ(dos::findfirst("OLD.DWG", 0, &found), dos::OK);
    EXPECT_EQ(found.date, dos::pack_date(1980, 1, 1));
}

TEST_F(DosTest, DirectoryOperationsFailWithoutLosingAnything) {
    write_host(c + "/A.DWG", "a");
    write_host(c + "/B.DWG", "b");
    write_host(c + "/FULL/F.DWG", "f");
    fs::create_directories(c + "/EMPTY");
    fs::create_directories(c + "/HERE");
    write_host(d + "/D.DWG", "d");
    // The current directory is no longer the root, so root entries need their backslash, and HERE
    // can serve as the current directory that rmdir refuses.
    ASSERT_EQ(dos::chdir("HERE"), dos::OK);

    struct Case {
        const char* what;
        // The calls that fill got run in list order while the array is built, before the first
        // check, so one that wrongly succeeded would upset the cases after it.
        int got, expect;
    } cases[] = {
        {"rename onto an existing name", dos::rename("\\A.DWG", "\\B.DWG"), dos::ERR_ACCESS_DENIED},
        {"rename onto it in other case", dos::rename("\\A.DWG", "\\b.dwg"), dos::ERR_ACCESS_DENIED},
        {"rename across drives", dos::rename("C:\\A.DWG", "D:\\A.DWG"), dos::ERR_NOT_SAME_DEVICE},
        {"rename a missing file", dos::rename("\\NONE.DWG", "\\X.DWG"), dos::ERR_FILE_NOT_FOUND},
        {"rename into a missing directory", dos::rename("\\A.DWG", "\\NODIR\\A.DWG"),
         dos::ERR_PATH_NOT_FOUND},
        {"rename to a bad name", dos::rename("\\A.DWG", "\\A?.DWG"), dos::ERR_PATH_NOT_FOUND},
        {"move a directory into itself", dos::rename("\\FULL", "\\FULL\\SUB"),
         dos::ERR_ACCESS_DENIED},
        {"remove a missing file", dos::remove("\\NONE.DWG"), dos::ERR_FILE_NOT_FOUND},
        {"remove a directory", dos::remove("\\EMPTY"), dos::ERR_ACCESS_DENIED},
        {"rmdir a non-empty directory", dos::rmdir("\\FULL"), dos::ERR_ACCESS_DENIED},
        {"rmdir the current directory", dos::rmdir("C:\\HERE"), dos::ERR_CURRENT_DIRECTORY},
        {"rmdir the root", dos::rmdir("C:\\"), dos::ERR_ACCESS_DENIED},
        {"rmdir a file", dos::rmdir("\\A.DWG"), dos::ERR_PATH_NOT_FOUND},
        {"mkdir an existing name", dos::mkdir("\\a.dwg"), dos::ERR_ACCESS_DENIED},
        {"mkdir in a missing directory", dos::mkdir("\\NODIR\\X"), dos::ERR_PATH_NOT_FOUND},
        {"mkdir above the root", dos::mkdir("\\..\\X"), dos::ERR_PATH_NOT_FOUND},
    };
    for (const Case& k : cases) EXPECT_EQ(k.got, k.expect) << k.what;
    EXPECT_EQ(read_host(c + "/A.DWG"), "a");
    EXPECT_EQ(read_host(c + "/B.DWG"), "b");
    EXPECT_EQ(read_host(d + "/D.DWG"), "d");
    EXPECT_TRUE(fs::is_directory(c + "/FULL") && fs::is_directory(c + "/HERE"));

    // What succeeds: a rename moving a file between directories, new names in upper case.
    ASSERT_EQ(dos::rename("\\a.dwg", "\\FULL\\moved.dwg"), dos::OK);
    EXPECT_EQ(read_host(c + "/FULL/MOVED.DWG"), "a");
    EXPECT_FALSE(fs::exists(c + "/A.DWG"));
    ASSERT_EQ(dos::rename("\\EMPTY", "\\E2"), dos::OK);
    ASSERT_EQ(dos::rmdir("\\E2"), dos::OK);
    ASSERT_EQ(dos::remove("\\B.DWG"), dos::OK);
    ASSERT_EQ(dos::mkdir("NEW"), dos::OK);  // relative to C:\HERE
    EXPECT_TRUE(fs::is_directory(c + "/HERE/NEW"));
    // The root becomes current first and NEW goes before HERE, since rmdir refuses a directory
    // that is current or not empty.
    ASSERT_EQ(dos::chdir("\\"), dos::OK);
    EXPECT_EQ(dos::rmdir("HERE\\NEW"), dos::OK);
    EXPECT_EQ(dos::rmdir("HERE"), dos::OK);
}

}  // namespace

// The place a handle keeps for itself (a seek is no host call) against the host's own file
// offset: the same positions, refusals, bytes and file for any run of seeks, reads and
// writes; and a stream that shares its handle with direct reads.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <random>

#include "test_dos_fixture.h"

namespace {

enum class Op { seek, read, write };
struct Step {
    Op op;
    long offset;  // seek: the offset; read, write: the count
    int whence;   // seek only
};

// Runs the steps on a DOS handle and on a host descriptor of a copy of the same file, and
// expects the same outcome from each step and the same files at the end.
class Positions : public DosTest {
  protected:
    void run(const std::vector<Step>& steps, const std::string& what) {
        std::string start;
        for (int i = 0; i < 300; ++i) start += char('a' + i % 26);
        write_host(c + "/DOS.BIN", start);
        write_host(c + "/HOST.BIN", start);
        int h = -1;
        ASSERT_EQ(dos::open("DOS.BIN", dos::ACCESS_READ_WRITE | dos::SHARE_DENY_NONE, &h), dos::OK);
        const int fd = ::open((c + "/HOST.BIN").c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        char out[64], dos_in[64], host_in[64];
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            SCOPED_TRACE(what + ", step " + std::to_string(i));
            switch (s.op) {
                case Op::seek: {
                    long at = -1;
                    const int err = dos::lseek(h, s.offset, s.whence, &at);
                    const off_t host = ::lseek(fd, off_t(s.offset), s.whence);
                    EXPECT_EQ(err, host < 0 ? dos::ERR_FUNCTION : dos::OK) << s.offset;
                    if (host >= 0) {
                        EXPECT_EQ(at, long(host)) << s.offset;
                    }
                    break;
                }
                case Op::read: {
                    unsigned done = 0;
                    ASSERT_EQ(dos::read(h, dos_in, unsigned(s.offset), &done), dos::OK);
                    const ssize_t host = ::read(fd, host_in, size_t(s.offset));
                    ASSERT_GE(host, 0);
                    EXPECT_EQ(std::string(dos_in, done), std::string(host_in, size_t(host)));
                    break;
                }
                case Op::write: {
                    for (long k = 0; k < s.offset; ++k) out[k] = char('0' + (i + k) % 10);
                    unsigned done = 0;
                    ASSERT_EQ(dos::write(h, out, unsigned(s.offset), &done), dos::OK);
                    if (s.offset == 0) {
                        ASSERT_EQ(::ftruncate(fd, ::lseek(fd, 0, SEEK_CUR)), 0);
                    } else {
                        EXPECT_EQ(::write(fd, out, size_t(s.offset)), ssize_t(done));
                    }
                    break;
                }
            }
            // Where each stands now.
            long dos_at = -1;
            ASSERT_EQ(dos::lseek(h, 0, 1, &dos_at), dos::OK);
            EXPECT_EQ(dos_at, long(::lseek(fd, 0, SEEK_CUR)));
        }
        dos::close(h);
        ::close(fd);
        EXPECT_EQ(read_host(c + "/DOS.BIN"), read_host(c + "/HOST.BIN")) << what;
    }
};

TEST_F(Positions, SeeksReadsAndWritesLandWhereTheHostsWould) {
    const long big = 3L << 30;  // past 2 GiB: the host is asked
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"seeks from each origin",
         {{Op::seek, 10, 0},
          {Op::seek, 5, 1},
          {Op::seek, -3, 1},
          {Op::seek, -20, 2},
          {Op::seek, 0, 1}}},
        {"refused seeks leave the place",
         {{Op::seek, 40, 0},
          {Op::seek, -1, 0},
          {Op::seek, -41, 1},
          {Op::seek, -301, 2},
          {Op::read, 8, 0}}},
        {"a place that overflows", {{Op::seek, 10, 0}, {Op::seek, LONG_MAX, 1}, {Op::read, 4, 0}}},
        {"reads move on, and stop at the end",
         {{Op::read, 16, 0},
          {Op::read, 16, 0},
          {Op::seek, -5, 2},
          {Op::read, 16, 0},
          {Op::read, 16, 0}}},
        {"past the end: nothing read, a write leaves a hole",
         {{Op::seek, 400, 0},
          {Op::read, 8, 0},
          {Op::write, 6, 0},
          {Op::seek, -10, 1},
          {Op::read, 16, 0}}},
        {"writes move on; writing nothing cuts the file there",
         {{Op::seek, 20, 0},
          {Op::write, 10, 0},
          {Op::read, 4, 0},
          {Op::seek, 50, 0},
          {Op::write, 0, 0},
          {Op::seek, 0, 2},
          {Op::read, 4, 0}}},
        {"far places",
         {{Op::seek, big, 0}, {Op::read, 4, 0}, {Op::seek, 16, 1}, {Op::seek, -big, 1}}},
    };
    for (const auto& [what, steps] : cases) run(steps, what);
    int h = -1;
    long at = -1;
    ASSERT_EQ(dos::open("DOS.BIN", dos::ACCESS_READ, &h), dos::OK);
    EXPECT_EQ(dos::lseek(h, 1, 3, &at), dos::ERR_FUNCTION);  // no such origin on DOS
    dos::close(h);

    std::mt19937 random(19);
    for (int n = 0; n < 40; ++n) {
        std::vector<Step> steps;
        for (int k = 0; k < 30; ++k) {
            const int pick = int(random() % 6);
            if (pick < 3)
                steps.push_back({Op::seek, long(random() % 700) - 350, pick});
            else if (pick < 5)
                steps.push_back({Op::read, long(random() % 64), 0});
            else
                steps.push_back({Op::write, long(random() % 40), 0});
        }
        run(steps, "random run " + std::to_string(n));
    }
}

TEST_F(Positions, AStreamReadsOnWhereItsBufferEndsWhoeverMovedTheHandle) {
    std::string raw;
    for (int i = 0; i < 10000; ++i) raw += char(' ' + i % 90);
    write_host(c + "/BIG.BIN", raw);
    dos::Stream* s = dos::fopen("BIG.BIN", "rb", dos::SHARE_DENY_NONE);
    ASSERT_NE(s, nullptr);
    char b[64];
    ASSERT_EQ(dos::fread(b, 1, 10, s), 10u);
    // Another reader of the handle moves it far away and reads there.
    const int h = dos::fileno(s);
    long at = -1;
    ASSERT_EQ(dos::lseek(h, 9000, 0, &at), dos::OK);
    unsigned done = 0;
    ASSERT_EQ(dos::read(h, b, 8, &done), dos::OK);
    EXPECT_EQ(std::string(b, done), raw.substr(9000, 8));
    // The stream seeks back inside what it holds, then reads past it.
    struct Read {
        long seek;
        int whence;
        size_t count;
        long from;  // where the bytes come from in the file
    } reads[] = {
        {20, 0, 30, 20},    {4090, 0, 20, 4090}, {-10, 1, 10, 4100},  {0, 2, 10, 10000},
        {-30, 2, 30, 9970}, {5, 0, 8, 5},        {8000, 0, 40, 8000},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.seek);
        ASSERT_EQ(dos::fseek(s, r.seek, r.whence), 0);
        EXPECT_EQ(dos::ftell(s), r.from);
        const size_t got = dos::fread(b, 1, r.count, s);
        EXPECT_EQ(std::string(b, got), raw.substr(size_t(r.from), r.count));
        EXPECT_EQ(dos::ftell(s), r.from + long(got));
        dos::lseek(h, 12, 0, &at);  // and the handle is moved again behind its back
    }
    EXPECT_EQ(dos::fseek(s, -20000, 2), -1);
    dos::fclose(s);
}

}  // namespace

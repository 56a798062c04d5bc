// The section windows: every byte the walk reads comes through them, so a window must hold
// what the file holds at the position, reload only when the position leaves it, alternate
// its two block windows, and never hand out bytes from outside its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "test_entity_walk_fixture.h"

namespace virda::test {
namespace {

constexpr uint32_t FILE_SIZE = 3000, ENTITIES_START = 100, ENTITIES_END = 400, BLOCKS_START = 1000,
                   WINDOW = 64;

uint8_t byte_at(uint32_t pos) {
    return static_cast<uint8_t>(pos * 31 + pos / 256 + 7);
}

class SectionWindows : public ReaderMachine {
  protected:
    int handle = -1;
    void SetUp() override {
        ReaderMachine::SetUp();
        std::vector<uint8_t> bytes(FILE_SIZE);
        for (uint32_t i = 0; i < FILE_SIZE; ++i) bytes[i] = byte_at(i);
        write(c + "/P.BIN", bytes);
        ASSERT_EQ(dos::open("C:\\P.BIN", dos::ACCESS_READ | dos::SHARE_DENY_NONE, &handle),
                  dos::OK);
        drawing.drawing_handle = handle;
        drawing.header.entities_start = ENTITIES_START;
        drawing.header.entities_end = ENTITIES_END;
        drawing.header.blocks_start = BLOCKS_START;
        section.window_limit = WINDOW;
    }
    void TearDown() override {
        section.reset();
        dos::close(handle);
        drawing.drawing_handle = -1;
        ReaderMachine::TearDown();
    }
    // n bytes read at the current position, against what the file holds there (zeros past
    // its end).
    static void expect_read(uint32_t n) {
        const uint32_t at = section.position;
        std::vector<uint8_t> got(n, 0xEE), want(n);
        for (uint32_t i = 0; i < n; ++i) want[i] = at + i < FILE_SIZE ? byte_at(at + i) : 0;
        read_stream(got.data(), n);
        EXPECT_EQ(got, want) << "reading " << n << " at " << at;
        EXPECT_EQ(section.position, at + n);
    }
};

TEST_F(SectionWindows, SetUpFillsTheEntityWindowAndBothBlockWindows) {
    set_up_section_windows();
    EXPECT_EQ(section.entity.start, ENTITIES_START);
    EXPECT_EQ(section.entity.end, ENTITIES_START + WINDOW);
    EXPECT_EQ(section.block[0].start, BLOCKS_START);
    EXPECT_EQ(section.block[1].start, BLOCKS_START + WINDOW);
    EXPECT_EQ(section.current_block, 0);
    EXPECT_EQ(section.position, BLOCKS_START + WINDOW);
    EXPECT_EQ(section.file_size, FILE_SIZE);
    EXPECT_EQ(section.loads, 3u);
}

TEST_F(SectionWindows, ReloadOnlyWhenThePositionLeavesTheWindow) {
    set_up_section_windows();
    struct Step {
        uint32_t seek;
        uint32_t read;
        uint32_t loads;  // window loads the step makes
        int current_block;
    };
    const Step steps[] = {
        {120, 8, 0, 0},    // inside the entity window
        {164, 8, 1, 0},    // its end is inside, but the bytes are not: the read reloads
        {50, 8, 1, 0},     // before the window (still below blocks_start)
        {1010, 8, 0, 0},   // window A
        {1100, 8, 0, 1},   // window B becomes current, nothing loaded
        {2000, 8, 1, 0},   // outside both: A is reloaded, B (current) is kept
        {2500, 8, 1, 1},   // and now B, keeping A
        {2010, 8, 0, 0},   // A still holds 2000 onwards
        {2010, 60, 1, 0},  // a read past A's buffer reloads A from the position
        {2600, 8, 1, 1},  {2990, 24, 1, 0},   // past the end of the file: zeros, not older bytes
        {2995, 16, 0, 0}, {1000, 200, 4, 1},  // longer than a window: in window-sized pieces
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seek);
        const uint32_t before = section.loads;
        seek_stream(s.seek);
        expect_read(s.read);
        EXPECT_EQ(section.loads - before, s.loads);
        if (s.seek >= BLOCKS_START) {
            EXPECT_EQ(section.current_block, s.current_block);
        }
    }
}

TEST_F(SectionWindows, ReadRunningFromTheEntityIntoTheBlockSection) {
    set_up_section_windows();
    seek_stream(1100);  // B current, A at 1000
    seek_stream(990);
    expect_read(20);  // from the entity window, which now holds 990 onwards
    expect_read(8);   // at 1010: from a block window, not from where A was left
    expect_read(8);
}

TEST_F(SectionWindows, EmptyEntitySectionReadsZeros) {
    drawing.header.entities_end = ENTITIES_START;
    set_up_section_windows();
    EXPECT_EQ(section.entity.capacity, 0u);
    seek_stream(ENTITIES_START);
    uint8_t b[8];
    std::memset(b, 0xEE, sizeof b);
    read_stream(b, sizeof b);
    for (uint8_t v : b) EXPECT_EQ(v, 0);
    EXPECT_EQ(section.position, ENTITIES_START + 8);
    seek_stream(1500);
    expect_read(16);
}

// A window that moves on keeps the bytes it holds and reads only the rest: whatever the
// order of seeks and reads, each window must hold just what a fresh read at its start would
// give (the file's bytes, zeros past its end), and reads must give the file's bytes.
TEST_F(SectionWindows, AWindowThatMovesOnHoldsWhatAFreshReadWould) {
    constexpr uint32_t SIZE = 50001;  // a dozen pages and a bit
    std::vector<uint8_t> bytes(SIZE);
    for (uint32_t i = 0; i < SIZE; ++i) bytes[i] = byte_at(i);
    write(c + "/BIG.BIN", bytes);
    dos::close(handle);
    ASSERT_EQ(dos::open("C:\\BIG.BIN", dos::ACCESS_READ | dos::SHARE_DENY_NONE, &handle), dos::OK);
    drawing.drawing_handle = handle;
    drawing.header.entities_start = 1234;
    drawing.header.entities_end = drawing.header.blocks_start = 30001;
    const auto expect_fresh = [&](const SectionWindow& w, const char* which) {
        ASSERT_EQ(w.end, std::min(w.start + w.capacity, std::max(w.start, SIZE))) << which;
        for (uint32_t i = 0; i < w.capacity; ++i) {
            const uint32_t at = w.start + i;
            ASSERT_EQ(w.data[i], at < SIZE ? bytes[at] : 0) << which << " at " << at;
        }
    };
    std::mt19937 random(19);
    for (const uint32_t limit : {64u, 1000u, 4096u, 5000u, 8192u}) {
        SCOPED_TRACE(limit);
        section.window_limit = limit;
        set_up_section_windows();
        // Seeks now and then, between long walks that move the windows on many times.
        for (int step = 0; step < 1500; ++step) {
            const uint32_t pick = random() % 40;
            uint32_t n = 0;
            if (pick == 0) {
                seek_stream(random() % (SIZE + 3000));
                n = random() % 40;
            } else if (pick == 1) {
                n = random() % (2 * limit);  // across windows
            } else {
                n = random() % 200;  // a walk through the file, a record at a time
            }
            const uint32_t at = section.position;
            std::vector<uint8_t> got(n + 1, 0xEE), want(n + 1, 0xEE);  // never a null buffer
            for (uint32_t i = 0; i < n; ++i) want[i] = at + i < SIZE ? bytes[at + i] : 0;
            read_stream(got.data(), n);
            ASSERT_EQ(got, want) << "reading " << n << " at " << at;
            expect_fresh(section.entity, "entity window");
            expect_fresh(section.block[0], "window A");
            expect_fresh(section.block[1], "window B");
            if (section.position >= SIZE + 2000) seek_stream(random() % SIZE);
        }
        section.reset();
    }
}

TEST_F(SectionWindows, ExtrusionIsTheNextThreeDoubles) {
    std::vector<uint8_t> bytes(64, 0);
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> d;
        put_f64(d, 0.5 * (k + 1));
        std::copy(d.begin(), d.end(), bytes.begin() + 8 + 8 * k);
    }
    write(c + "/E.BIN", bytes);
    dos::close(handle);
    ASSERT_EQ(dos::open("C:\\E.BIN", dos::ACCESS_READ | dos::SHARE_DENY_NONE, &handle), dos::OK);
    drawing.drawing_handle = handle;
    drawing.header = DrawingHeader{};
    drawing.header.entities_end = drawing.header.blocks_start = 64;
    set_up_section_windows();
    seek_stream(8);
    read_extrusion();
    EXPECT_EQ(current_entity.has_extrusion, 1);
    EXPECT_EQ(current_entity.entity_extrusion.x, 0.5);
    EXPECT_EQ(current_entity.entity_extrusion.y, 1.0);
    EXPECT_EQ(current_entity.entity_extrusion.z, 1.5);
    EXPECT_EQ(section.position, 32u);
}

}  // namespace
}  // namespace virda::test

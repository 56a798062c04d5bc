/*
 * Checks the bytes of the configuration files against the state they are written from. The tests
 * set fields of the shared config_state.device, call write_config and compare the 21 raw bytes of
 * VIRDADEV.CFG; the other way round, they put bytes on the disk and let read_config fill the same
 * state. The catalogue records passed to write_config matter only for the display class it
 * derives. The plot and print files come from a separate call, and there a failure ends the
 * program instead of returning 0.
 */
#include <cstring>

#include "config/config_file.h"
#include "services/messages.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

class ConfigFile : public ShellMachine {
  protected:
    // Reads the file from the host side, past the program's own reader, so an error made alike in
    // writing and reading cannot hide.
    std::vector<uint8_t> saved() {
        std::string s = read_host_text(home + "/VIRDADEV.CFG");
        return {s.begin(), s.end()};
    }
    // read_config leaves the stream open, so it is closed here. A failed ASSERT_NE leaves only
    // this helper; the calling test goes on.
    void read_from(const std::vector<uint8_t>& bytes) {
        write(home + "/VIRDADEV.CFG", bytes);
        dos::Stream* f = open_shared("Z:\\VIRDADEV.CFG", "rb");
        ASSERT_NE(f, nullptr);
        read_config(f);
        dos::fclose(f);
    }
};

// The fields get mostly different values, so two that change places show up in the bytes. Words
// are stored low byte first: -300 is 0xFED4 and becomes D4 FE, and 0x1234 becomes 34 12.
TEST_F(ConfigFile, WrittenBytesAndReadBack) {
    DeviceConfig& c = config_state.device;
    c.display_device = -300;
    c.input_device = 0x1234;
    c.low_resolution_arcs = 1;
    c.linetypes_enabled = 2;
    c.shape_text_enabled = 3;
    c.area_fills_enabled = 4;
    c.file_filter = 2;
    c.file_management = 0;
    c.adi_interrupt = 0x7B;
    c.adi_options = 0xBEEF;
    c.many_drawings = 5;
    c.start_with_last_view = 6;
    c.env_confirmed = 0;
    c.dark_on_light = 7;
    // The chosen id -300 is found in the second record; its 2 colours give class 1, the word after
    // the display id in the expected bytes.
    const DeviceRecord displays[] = {
        {12, "EGA", 640, 350, 16}, {-300, "VGA mono", 640, 480, 2}, {}};
    ASSERT_EQ(write_config(displays, 3), 1);
    const std::vector<uint8_t> expected = {0xD4, 0xFE, 1,    0, 0x34, 0x12, 0, 1, 2, 3, 4,
                                           2,    0,    0x7B, 0, 0xEF, 0xBE, 5, 6, 0, 7};
    EXPECT_EQ(saved(), expected);

    // Clears the state first, so that the values checked next can only have come from the file.
    reset_config_state();
    read_from(saved());
    EXPECT_EQ(config_state.device.adi_options, 0xBEEF);
    ASSERT_EQ(write_config(displays, 3), 1);  // what was read is written again unchanged
    EXPECT_EQ(saved(), expected);
    EXPECT_EQ(config_state.attr_highlight, ATTR_HIGHLIGHT_MONOCHROME);  // class 1
}

// Up to 2 colours give class 1 and 3 or more give class 2. With a table, an id that is not found
// ends at the empty record, whose 0 colours give 1; without a table the result is 2.
TEST_F(ConfigFile, DisplayClassFromTheCatalogue) {
    const DeviceRecord displays[] = {{1, "mono", 720, 348, 0},
                                     {2, "cga", 640, 200, 2},
                                     {3, "ega", 640, 350, 3},
                                     {4, "vga", 640, 480, 16},
                                     {}};
    struct Case {
        const DeviceRecord* table;
        int count;
        int16_t id;
        int16_t display_class;
    };
    const Case cases[] = {
        {displays, 5, 1, 1},
        {displays, 5, 2, 1},
        {displays, 5, 3, 2},
        {displays, 5, 4, 2},
        // Nothing chosen, or an unknown id: the terminating record (no colours).
        {displays, 5, 0, 1},
        {displays, 5, 77, 1},
        {nullptr, 0, 4, 2},  // no catalogue loaded
    };
    for (const Case& k : cases) {
        config_state.device.display_device = k.id;
        ASSERT_EQ(write_config(k.table, k.count), 1);
        EXPECT_EQ(saved()[2], k.display_class) << k.id;
    }
}

// The ids -99 to -96 are stored as pointer kind id + 99 with input_device 0, so -97 becomes kind
// 2. Another non-zero id goes into input_device and clears the kind. For showing, a kind is turned
// back by subtracting 99, except that kind 0 shows as 0 and not as -99.
TEST_F(ConfigFile, InputDeviceStoredByItsRule) {
    struct Case {
        int16_t chosen;
        uint8_t kind_before;
        int16_t input_device;
        uint8_t pointer_kind;
        int16_t shown;
    };
    const Case cases[] = {
        {-99, 3, 0, 0, 0}, {-98, 0, 0, 1, -98},   {-97, 0, 0, 2, -97}, {-96, 0, 0, 3, -96},
        {7, 2, 7, 0, 7},   {-95, 1, -95, 0, -95},  // any other id is the kit's
        {0, 2, 0, 2, -97},                         // 0 leaves the pointer kind
    };
    for (const Case& k : cases) {
        config_state.device.pointer_kind = k.kind_before;
        config_state.device.input_device = k.chosen;
        ASSERT_EQ(write_config(), 1);
        auto bytes = saved();
        // The cast restores the sign: -95 lies in the file as A1 FF, which joined as an int would
        // be 65441.
        EXPECT_EQ(static_cast<int16_t>(bytes[4] | bytes[5] << 8), k.input_device) << k.chosen;
        EXPECT_EQ(bytes[6], k.pointer_kind) << k.chosen;
        EXPECT_EQ(shown_input_device(config_state.device), k.shown) << k.chosen;
    }
}

// The defaults must be set before reading, because the fields beyond the end of the file keep what
// they had. The lone byte 09 is half a word and is dropped, so input_device stays 0 instead of
// becoming 9.
TEST_F(ConfigFile, ShortFileLeavesTheRestAndClassSetsHighlight) {
    set_defaults();
    EXPECT_EQ(shell.current_drive, 3);
    read_from({0x05, 0x00, 0x02, 0x00, 0x09});  // input_device cut in half
    EXPECT_EQ(config_state.device.display_device, 5);
    EXPECT_EQ(config_state.device.input_device, 0);
    EXPECT_EQ(config_state.device.file_management, 1);
    EXPECT_EQ(config_state.device.adi_options, 0x8077);
    EXPECT_EQ(config_state.device.env_confirmed, 1);
    EXPECT_EQ(config_state.attr_highlight, ATTR_HIGHLIGHT_COLOUR);
}

TEST_F(ConfigFile, UncreatableFilesFailOrAreFatal) {
    std::snprintf(shell.program_dir, sizeof shell.program_dir, "Z:\\MISSING\\");
    EXPECT_EQ(write_config(), 0);
    keys({KEY_ENTER});
    testing::internal::CaptureStdout();
    try {
        write_plot_print_files();
        FAIL();
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    // The real reason, not "No more file handles" (kept for when handles run out).
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error creating VIRDAPLA.CFG: not found"),
              std::string::npos);
}

// Each expected file starts as 134 zeros with the listed fields laid over them, so a stray byte
// between the fields fails as well. The seven words at offset 120 take 14 bytes and end exactly at
// 134.
TEST_F(ConfigFile, PlotAndPrintFilesHoldExactlyTheListedBytes) {
    write_plot_print_files();
    auto f64 = [](double v) {
        uint8_t b[8];
        std::memcpy(b, &v, 8);
        return std::vector<uint8_t>(b, b + 8);
    };
    auto u16 = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v & 0xFF), uint8_t(v >> 8)}; };
    struct Field {
        int offset;
        std::vector<uint8_t> plot, print;
    };
    std::vector<uint8_t> plot_words, print_words(14, 0);
    for (uint16_t w = 1; w <= 7; ++w)
        for (uint8_t b : u16(w)) plot_words.push_back(b);
    const Field fields[] = {
        {10, {1}, {0}},
        {11, f64(1.0), f64(1.0)},
        {19, f64(1.0), f64(1.0)},
        {43, f64(10.5), f64(8.0)},
        {51, f64(8.0), f64(10.5)},
        {77, u16(1016), u16(120)},
        {79, u16(1016), u16(72)},
        {90, f64(0.01), f64(0.0)},
        {117, u16(1), u16(1)},
        {120, plot_words, print_words},
    };
    for (const char* name : {"VIRDAPLA.CFG", "VIRDAPLB.CFG", "VIRDAPRA.CFG", "VIRDAPRB.CFG"}) {
        SCOPED_TRACE(name);
        std::string s = read_host_text(home + "/" + name);
        ASSERT_EQ(s.size(), 134u);
        std::vector<uint8_t> expected(134, 0);
        // The seventh letter tells the kinds apart: VIRDAPLA has L there, VIRDAPRA has R.
        bool plot = name[6] == 'L';
        for (const Field& f : fields) {
            const auto& v = plot ? f.plot : f.print;
            std::copy(v.begin(), v.end(), expected.begin() + f.offset);
        }
        EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.end()), expected);
    }
}

}  // namespace
}  // namespace virda::test

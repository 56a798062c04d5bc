// The device catalogue file: whole, short and damaged files, and where it is looked for.
#include <cstring>

#include "config/device_catalogue.h"
#include "shell/shell_fixture.h"

namespace virda::test {
namespace {

// One 43-byte record.
void put_record(std::vector<uint8_t>& out, int16_t id, const std::string& name, int16_t x,
                int16_t y, int16_t colours) {
    auto put16 = [&](int16_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    put16(id);
    for (int i = 0; i < DEVICE_NAME_SIZE; ++i)
        out.push_back(i < static_cast<int>(name.size()) ? static_cast<uint8_t>(name[i]) : 0);
    put16(x);
    put16(y);
    put16(colours);
}

// Display records then input records, each table padded to its full size.
std::vector<uint8_t> catalogue_bytes(int displays, int inputs) {
    std::vector<uint8_t> out;
    for (int i = 0; i < displays; ++i)
        put_record(out, static_cast<int16_t>(i + 1), "Display " + std::to_string(i + 1), 640, 480,
                   16);
    out.resize(DISPLAY_TABLE_BYTES, 0);
    for (int i = 0; i < inputs; ++i)
        put_record(out, static_cast<int16_t>(-99 + i), "Input " + std::to_string(i), 0, 0, -1);
    out.resize(DISPLAY_TABLE_BYTES + INPUT_TABLE_BYTES, 0);
    return out;
}

class Catalogue : public ShellMachine {
  protected:
    void SetUp() override {
        ShellMachine::SetUp();
        reset_device_catalogue();
    }
    void fill_with_garbage() {
        DeviceRecord junk;
        junk.device_id = 0x5A5A;
        std::memset(junk.device_name, 'Z', sizeof junk.device_name);
        junk.x_resolution = junk.y_resolution = junk.colours = 0x5A5A;
        for (auto& r : device_catalogue.displays) r = junk;
        for (auto& r : device_catalogue.inputs) r = junk;
    }
};

TEST_F(Catalogue, ShippedFileGivesEightDisplaysAndFourInputs) {
    std::string shipped = read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/VIRDA.DEV");
    ASSERT_EQ(shipped.size(), 2924u);
    write(home + "/VIRDA.DEV", {shipped.begin(), shipped.end()});
    read_device_catalogue("Z:\\VIRDA.EXE");
    const DeviceCatalogue& cat = device_catalogue;
    EXPECT_EQ(device_record_count(cat.displays, DISPLAY_TABLE_SIZE), 8);
    EXPECT_EQ(device_record_count(cat.inputs, INPUT_TABLE_SIZE), 4);
    EXPECT_STREQ(cat.displays[2].device_name, "EGA 640x350");
    EXPECT_EQ(cat.displays[2].device_id, 3);
    EXPECT_EQ(cat.displays[2].x_resolution, 640);
    EXPECT_EQ(cat.displays[2].y_resolution, 350);
    EXPECT_EQ(cat.displays[2].colours, 16);
    EXPECT_EQ(cat.displays[1].colours, 0);
    EXPECT_EQ(cat.inputs[2].device_id, -97);
    EXPECT_STREQ(cat.inputs[2].device_name, "Tablet on COM1");
    EXPECT_EQ(cat.inputs[2].colours, -1);
}

// A file shorter than the two tables leaves zeros where bytes are missing, never what the
// tables held before; a record cut in the middle keeps what it has.
TEST_F(Catalogue, ShortFileLeavesNoGarbage) {
    struct Case {
        size_t size;
        int displays, inputs;  // records counted afterwards
    };
    const Case cases[] = {
        {0, 0, 0},
        {43 * 2 + 10, 3, 0},  // two whole records and the id and start of a name
        {DISPLAY_TABLE_BYTES, 20, 0},
        {DISPLAY_TABLE_BYTES + 43, 20, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.size);
        std::vector<uint8_t> bytes = catalogue_bytes(20, 5);
        bytes.resize(k.size);
        write(home + "/VIRDA.DEV", bytes);
        fill_with_garbage();
        read_device_catalogue("Z:\\VIRDA.EXE");
        EXPECT_EQ(device_record_count(device_catalogue.displays, DISPLAY_TABLE_SIZE), k.displays);
        EXPECT_EQ(device_record_count(device_catalogue.inputs, INPUT_TABLE_SIZE), k.inputs);
        for (int i = k.displays; i < DISPLAY_TABLE_SIZE; ++i)
            ASSERT_EQ(device_catalogue.displays[i].device_id, 0) << i;
        for (int i = k.inputs; i < INPUT_TABLE_SIZE; ++i) {
            ASSERT_EQ(device_catalogue.inputs[i].device_id, 0) << i;
            ASSERT_EQ(device_catalogue.inputs[i].device_name[0], 0) << i;
        }
    }
    // The cut record: id and the first 8 name bytes, the rest zero.
    std::vector<uint8_t> bytes = catalogue_bytes(20, 0);
    bytes.resize(43 * 2 + 10);
    write(home + "/VIRDA.DEV", bytes);
    fill_with_garbage();
    read_device_catalogue("Z:\\VIRDA.EXE");
    EXPECT_EQ(device_catalogue.displays[2].device_id, 3);
    EXPECT_STREQ(device_catalogue.displays[2].device_name, "Display ");
    EXPECT_EQ(device_catalogue.displays[2].x_resolution, 0);
    EXPECT_EQ(device_catalogue.displays[2].colours, 0);
}

// A name field filled to its end without a NUL is cut at its last byte; the figures after it
// are read from their own offsets.
TEST_F(Catalogue, NameWithoutTerminatorStaysInsideItsField) {
    std::vector<uint8_t> bytes;
    put_record(bytes, 7, std::string(DEVICE_NAME_SIZE, 'N'), 800, 600, 16);
    DeviceRecord table[3];
    decode_device_table(bytes.data(), bytes.size(), table, 3);
    EXPECT_EQ(std::strlen(table[0].device_name), static_cast<size_t>(DEVICE_NAME_SIZE - 1));
    EXPECT_EQ(table[0].x_resolution, 800);
    EXPECT_EQ(table[0].y_resolution, 600);
    EXPECT_EQ(table[0].colours, 16);
    EXPECT_EQ(table[1].device_id, 0);
}

// A full table has no terminating record: counting stops at its capacity.
TEST_F(Catalogue, FullTablesAreCountedToTheirCapacity) {
    write(home + "/VIRDA.DEV", catalogue_bytes(DISPLAY_TABLE_SIZE, INPUT_TABLE_SIZE));
    read_device_catalogue("Z:\\VIRDA.EXE");
    EXPECT_EQ(device_record_count(device_catalogue.displays, DISPLAY_TABLE_SIZE),
              DISPLAY_TABLE_SIZE);
    EXPECT_EQ(device_record_count(device_catalogue.inputs, INPUT_TABLE_SIZE), INPUT_TABLE_SIZE);
    EXPECT_EQ(device_catalogue.inputs[0].device_id, -99);  // the tables split at byte 2451
}

TEST_F(Catalogue, LookedForInTheProgramsDirectoryElseFatal) {
    write(d + "/VIRDA.DEV", catalogue_bytes(2, 1));
    struct Case {
        const char* program_path;
        int displays;  // -1: fatal
    };
    const Case cases[] = {
        {"D:\\VIRDA.EXE", 2},
        {"Z:\\VIRDA.EXE", -1},  // nothing in the program's own directory
        {"VIRDA.EXE", -1},      // no directory: the current one (C:)
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.program_path);
        reset_device_catalogue();
        keys({KEY_ENTER});
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            read_device_catalogue(k.program_path);
        } catch (const ProgramEnded& e) {
            status = e.status;
        }
        std::string out = testing::internal::GetCapturedStdout();
        host.keys.clear();
        if (k.displays < 0) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(out.find("Can't find device file VIRDA.DEV"), std::string::npos) << out;
        } else {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(device_record_count(device_catalogue.displays, DISPLAY_TABLE_SIZE),
                      k.displays);
        }
    }
}

}  // namespace
}  // namespace virda::test

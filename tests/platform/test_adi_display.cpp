/*
 * Exercises the ADI display driver by calling it the way a program does. The open helper installs
 * a resident list, makes the opening interrupt call and keeps the entry address it returns; send
 * then passes request blocks to that entry and gives back the words as the driver left them. So
 * open has to come before send. Results are read from the kit's screen, the returned words and the
 * driver's request log. Driver and interrupt state are global, so the fixture resets both before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/adi_display.h"
#include "platform/interrupts.h"
#include "platform/kit_state.h"
#include "platform/little_endian.h"
#include "test_kit_support.h"

namespace virda {
namespace {

class AdiDriver : public kit_test::KitTest {
  protected:
    irq::FarAddress entry;
    void SetUp() override {
        KitTest::SetUp();
        irq::reset();
        adi_driver::reset();
    }
    // Undoes SetUp in reverse order, with the base class last.
    void TearDown() override {
        adi_driver::reset();
        irq::reset();
        KitTest::TearDown();
    }
    irq::Registers open(const char* list = "adi-display@7A") {
        irq::install_residents(list);
        irq::Registers regs;
        regs.ax = 1;
        regs.bx = 0x8077;
        regs.cx = 6;
        irq::call(0x7A, regs);
        entry = irq::FarAddress{regs.cx, regs.dx};
        return regs;
    }
    // Sends the words as a request block; the block as the driver left it.
    std::vector<uint16_t> send(std::vector<uint16_t> words) {
        // The words are stored byte by byte in little-endian order, so the block does not depend
        // on the host's byte order.
        std::vector<uint8_t> block(words.size() * 2);
        for (size_t i = 0; i < words.size(); ++i) put_le_u16(&block[i * 2], words[i]);
        // The length is passed in bytes. EXPECT is used because an ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(irq::far_call(entry, block.data(), static_cast<uint16_t>(block.size())));
        for (size_t i = 0; i < words.size(); ++i) words[i] = le_u16(&block[i * 2]);
        return words;
    }
    static uint16_t w(int v) { return static_cast<uint16_t>(v); }
    // Line, fill and area requests count y from the bottom edge, while at() counts rows from the
    // top, so y in a request is row bottom() - y on the screen.
    int bottom() const { return kit::screen().height - 1; }
};

TEST_F(AdiDriver, OpeningCallAnswersItsSettings) {
    struct Case {
        const char* list;
        uint16_t ax;
        bool packet;
    } cases[] = {{"adi-display@7A", 2, true},
                 {"adi-display@7A:level=1", 1, true},
                 {"adi-display@7A:packet=0", 2, false},
                 {"adi-display@7A:level=0", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // SetUp runs once for the whole test, so each case has to clear the driver left by the one
        // before.
        irq::reset();
        adi_driver::reset();
        const irq::Registers regs = open(c.list);
        EXPECT_EQ(regs.ax, c.ax);
        // With level=0 the answer in ax is 0, and bx is then left unchecked. Otherwise bx is 0
        // exactly when the driver takes request packets; packet=0 keeps ax at 2 but refuses the
        // far call.
        if (c.ax) {
            EXPECT_EQ(regs.bx == 0, c.packet);
        }
        uint16_t code = 2;
        EXPECT_EQ(irq::far_call(entry, &code, 2), c.packet);
    }
    irq::reset();
    irq::Registers regs;
    regs.ax = 1;
    EXPECT_FALSE(irq::call(0x7A, regs));  // none installed: nothing answers
}

TEST_F(AdiDriver, DescriptionComesFromTheScreenModeAndTheSettings) {
    open("adi-display@7A:caps=0x00B5:flags=0:cell=8x16:status=440");
    std::vector<uint16_t> packet(29, 0);
    packet[0] = 1;
    packet[2] = 0x8077;
    packet[3] = 6;
    // A marker, so that finding 440 here afterwards proves the driver wrote the status word.
    packet[28] = 0xEEEE;
    std::vector<uint16_t> shorter(packet.begin(), packet.begin() + 28);
    shorter = send(shorter);  // 56 bytes: the status word is not there
    EXPECT_EQ(shorter[4], kit::screen().width - 1);
    EXPECT_EQ(shorter[5], bottom() - 16);  // the graphics area lies below a text row
    EXPECT_EQ(shorter[10], 0);
    EXPECT_EQ(shorter[15], 0x00B5);
    EXPECT_EQ(shorter[22], 8);
    EXPECT_EQ(shorter[23], 16);
    packet = send(packet);
    EXPECT_EQ(packet[28], 440);
    EXPECT_NE(packet[12], 0);
    EXPECT_NE(packet[13], 0);
    ASSERT_EQ(adi_driver::request_log().size(), 2u);
    // The log keeps lengths in bytes, so 28 words show as 56 and 29 words as 58.
    EXPECT_EQ(adi_driver::request_log()[0].length, 56);
    EXPECT_EQ(adi_driver::request_log()[1].length, 58);
    EXPECT_EQ(adi_driver::request_log()[1].words[2], 0x8077);
}

TEST_F(AdiDriver, LinesFillsAndTextCountYUpwards) {
    open();
    send({5, 10, 0, 20, 0, 1, 2, 0});  // AutoCAD red along the bottom row
    EXPECT_EQ(at(15, bottom()), adi_driver::palette_index(1));
    EXPECT_EQ(at(15, 0), 0);
    send({32, 0, w(bottom()), 5, w(bottom()), 7, 2, 0});  // top row
    EXPECT_EQ(at(3, 0), adi_driver::palette_index(7));
    // The fill covers y from 10 to 19, so y = 15 is inside it and y = 25 lies above it.
    send({27, 100, 10, 109, 19, 3});
    EXPECT_EQ(at(105, bottom() - 15), adi_driver::palette_index(3));
    EXPECT_EQ(at(105, bottom() - 25), 0);

    // A text with the driver's own negative colours, then highlighted (colours swapped).
    static const char name[] = "AB";
    const irq::FarAddress text = irq::far_address(name);
    send({31, 2, 1, 0, 0, text.offset, text.segment, w(-4), w(-3)});
    // Text rows count from the top, so row 1 begins at pixel row cell_h.
    const int cell_h = adi_driver::settings().cell_height;
    EXPECT_EQ(at(16, cell_h), adi_driver::palette_index(-4));  // cell background, row 1
    EXPECT_EQ(adi_driver::palette_index(-4), 0);
    EXPECT_EQ(adi_driver::palette_index(-3), 15);
    // The fourth word, now 1, asks for the highlight: the same background pixel turns from 0 to
    // 15.
    send({31, 2, 1, 1, 0, text.offset, text.segment, w(-4), w(-3)});
    EXPECT_EQ(at(16, cell_h), 15);
    EXPECT_EQ(adi_driver::request_log().back().words[7], w(-4));
}

TEST_F(AdiDriver, AreaIsSavedAndRestored) {
    open();
    send({27, 0, 0, 50, 50, 2});
    const auto before = pixels();
    // Request 28 answers with the bytes needed to save the area, low word first in words 5 and 6.
    auto size = send({28, 10, 10, 40, 40, 0, 0});
    const long bytes = size[5] | static_cast<long>(size[6]) << 16;
    // Both corners belong to the area, so 10 to 40 is 31 pixels each way; the bound is half a byte
    // for each pixel.
    ASSERT_GT(bytes, 31 * 31 / 2);
    std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
    // Only the address goes into the request, so the buffer must stay alive and unresized until
    // the restore.
    const irq::FarAddress b = irq::far_address(buffer.data());
    std::vector<uint16_t> area = {
        29, 10, 10, 40, 40, b.offset, b.segment, w(bytes & 0xFFFF), w(bytes >> 16), 0, 0, 0};
    send(area);
    send({27, 0, 0, 60, 60, 5});
    EXPECT_NE(pixels(), before);
    // The restore takes the same words as the save; only the request number changes, from 29 to
    // 30.
    area[0] = 30;
    send({27, 0, 0, 50, 50, 2});  // the rest as it was; the area comes back from the buffer
    // This covers exactly the saved area, so colour 2 inside it can only have come back from the
    // buffer.
    send({27, 10, 10, 40, 40, 9});
    send(area);
    EXPECT_EQ(at(20, bottom() - 20), adi_driver::palette_index(2));
}

TEST_F(AdiDriver, DrawsItsPointerOnlyWithItsCapabilityBit) {
    for (const char* list : {"adi-display@7A", "adi-display@7A:caps=0x00B0"}) {
        SCOPED_TRACE(list);
        adi_driver::reset();
        irq::reset();
        open(list);
        send({3, 0, 0});
        const auto clear = pixels();
        send({33, 100, 100, 0, 0});
        // The expected result is read from the settings in force, as the first list names no caps.
        // 0x00B0 contains the bit 0x80, so with the second list the pointer is drawn.
        const bool own = (adi_driver::settings().caps & 0x80) != 0;
        EXPECT_EQ(adi_driver::pointer_shown(), own);
        EXPECT_EQ(pixels() != clear, own);
        send({34});
        EXPECT_FALSE(adi_driver::pointer_shown());
        // Hiding the pointer must put back every pixel it covered.
        EXPECT_EQ(pixels(), clear);
    }
}

TEST_F(AdiDriver, GraphicsRequestsSwitchTheScreen) {
    open();
    send({18});
    EXPECT_FALSE(kit::state().graphics_on);
    send({19, 0});
    EXPECT_TRUE(kit::state().graphics_on);
    send({23, 0, 10, 1});
    const auto& log = adi_driver::request_log();
    // Only the three sends are counted; the opening interrupt call does not appear in this log.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].words, (std::vector<uint16_t>{23, 0, 10, 1}));
}

// resident_list_fault returns an empty string for a good list, or else a text that describes the
// fault. The caps value is a hexadecimal word with or without 0x, so 0x1FFFF is refused as wider
// than 16 bits.
TEST_F(AdiDriver, SettingsAreCheckedWithTheResidentList) {
    struct Case {
        const char* list;
        const char* fault;  // a piece of it, "" when accepted
    } cases[] = {
        {"adi-display@7A:caps=0x00B5", ""},
        {"adi-display@7A:caps=B5:cell=8x16:status=400:packet=1:level=1:flags=4:mode=5", ""},
        {"adi-display@7A:caps=0x1FFFF", "hexadecimal word"},
        {"adi-display@7A:caps=", "hexadecimal word"},
        {"adi-display@7A:cell=8", "WIDTHxHEIGHT"},
        {"adi-display@7A:packet=yes", "0 or 1"},
        {"adi-display@7A:level=3", "0, 1 or 2"},
        {"adi-display@7A:mode=9", "display id from 1 to 8"},
        {"adi-display@7A:colour=3", "unknown setting colour"},
        {"adi-display@7A:caps", "key=value"},
        {"adi-display@:caps=1", "hexadecimal number"},
        {"adi-digitizer@79:caps=1", "is not open=0|1 or script=PATH"},
        {"adi-digitizer@79:open=1:script=/no/such/file", "cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string fault = irq::resident_list_fault(c.list);
        // An accepted list is compared as a whole, because find with an empty string succeeds on
        // any text and would hide a fault.
        if (!*c.fault)
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
    // The number after @ is the interrupt vector in hexadecimal, so this driver answers at 0x7B.
    irq::install_residents("adi-display@7B:caps=0x00B5:cell=9x15");
    EXPECT_NE(irq::get_vector(0x7B), nullptr);
    EXPECT_EQ(adi_driver::settings().caps, 0x00B5);
    EXPECT_EQ(adi_driver::settings().cell_width, 9);
}

}  // namespace
}  // namespace virda

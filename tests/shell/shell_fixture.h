#pragma once
// A machine for the shell's unit tests (used by the config and dwg suites too): drives C:
// and D: and the program's home Z: in a scratch directory, a host that answers each wait
// with the next scripted key and records the text screen it saw, and program ends turned
// into exceptions.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "config/device_config.h"
#include "dwg/drawing.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "platform/program.h"
#include "services/shell_state.h"
#include "services/text_boxes.h"
#include "shell/program_state.h"
#include "shell/start_up.h"
#include "support/dwg_writer.h"
#include "support/run_program.h"

namespace virda::test {

struct ProgramEnded {
    int status;
};
struct ScriptUsedUp {};

// Text of the screen as 25 rows of 80 characters (bytes as stored).
inline std::vector<std::string> screen_rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < bios::TEXT_ROWS; ++r) {
        std::string s;
        for (int c = 0; c < bios::TEXT_COLUMNS; ++c)
            s += static_cast<char>(bios::text_screen().cells[r][c] & 0xFF);
        rows.push_back(s);
    }
    return rows;
}
inline std::string screen_text() {
    std::string all;
    for (auto& row : screen_rows()) all += row + "\n";
    return all;
}
inline uint8_t attribute_at(int row, int column) {  // 1-based
    return static_cast<uint8_t>(bios::text_screen().cells[row - 1][column - 1] >> 8);
}

struct ScriptedHost : platform::Host {
    std::deque<uint16_t> keys;
    std::vector<std::string> seen;  // the screen at each wait
    void idle() override {
        seen.push_back(screen_text());
        if (keys.empty()) throw ScriptUsedUp{};
        bios::push_key(keys.front());
        keys.pop_front();
    }
    void pump() override {}
    void screen_changed() override {}
    void sound(int, int) override {}
    void shutdown(int) override {}
};

[[noreturn]] inline void throw_on_exit(int status) {
    throw ProgramEnded{status};
}

class ShellMachine : public ::testing::Test {
  protected:
    ScratchDir root{"virda-shell"};
    std::string c = root.make_dir("c");
    std::string d = root.make_dir("d");
    std::string home = root.make_dir("home");
    ScriptedHost host;

    void SetUp() override {
        platform::set_host(&host);
        platform::set_exit_hook(throw_on_exit);
        platform::set_variant(platform::Variant::virda);
        dos::DriveSetup setup;
        setup.drives = {{'C', c}, {'D', d}};
        setup.home = home;
        setup.data_dir = root.make_dir("data");
        ASSERT_TRUE(dos::init(setup));
        bios::reset();
        con::reset();
        kit::reset();
        irq::reset();
        reset_program_state();
        shell.program_path = "Z:\\VIRDA.EXE";
        compute_program_dir(shell.program_path, shell.program_dir, sizeof shell.program_dir);
    }
    void TearDown() override {
        close_drawing();
        platform::set_exit_hook(nullptr);
        platform::set_host(nullptr);
    }
    void keys(std::initializer_list<uint16_t> codes) { host.keys.insert(host.keys.end(), codes); }
    // The screen at the last wait for a key.
    std::string at_wait() const { return host.seen.empty() ? "" : host.seen.back(); }
    void write(const std::string& host_path, const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write_host_file(host_path, bytes), 1) << host_path;
    }
    // The viewer's menu fonts in Z:, as the first start seeds them.
    void install_fonts() {
        for (const char* name : {"SYSTEM08.FNT", "SYSTEM16.FNT"}) {
            const std::string bytes =
                read_host_text(std::string(VIRDA_SOURCE_DIR) + "/data/" + name);
            ASSERT_FALSE(bytes.empty()) << name;
            write(home + "/" + name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
    }
};

using namespace bios::key_codes;
constexpr uint16_t key_of(char ch) {
    return static_cast<uint8_t>(ch);
}

}  // namespace virda::test

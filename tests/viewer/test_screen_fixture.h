#pragma once
// A machine for the viewer screen's tests: the shell's test machine with the menu fonts in
// the program's directory, a host that keeps the framebuffer as it was at each wait for
// input, and helpers to bring the screen up in a given display mode.
#include <cstdint>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/kit/kit_ops.h"
#include "geometry/viewport.h"
#include "services/messages.h"
#include "shell/shell_fixture.h"
#include "support/framebuffer.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace virda::test {

struct FrameHost : ScriptedHost {
    std::vector<std::vector<uint8_t>> frames;  // the framebuffer at each wait
    void idle() override {
        frames.push_back(kit::screen().pixels);
        ScriptedHost::idle();
    }
};

// Display ids of the kit's modes used here.
constexpr int DISPLAY_640X200 = 1, DISPLAY_640X350 = 3, DISPLAY_640X480 = 4, DISPLAY_1024X768 = 6,
              DISPLAY_1920X1080 = 8;

class ScreenMachine : public ShellMachine {
  protected:
    FrameHost frames;

    void SetUp() override {
        ShellMachine::SetUp();
        platform::set_host(&frames);
        reset_viewer_screen();
        reset_viewports();
        reset_display_state();
        install_fonts();
    }
    void TearDown() override {
        reset_viewer_screen();
        set_graphics_message_box(nullptr);
        ShellMachine::TearDown();
    }
    void enter(int display_id) {
        kit::init_graphics(-display_id);
        enter_viewer_screen();
    }
    void keys(std::initializer_list<uint16_t> codes) {
        frames.keys.insert(frames.keys.end(), codes);
    }
    static int at(int x, int y) { return screen_pixel(x, y); }
    static std::vector<uint8_t> pixels() { return kit::screen().pixels; }
    static int pixel_in(const std::vector<uint8_t>& frame, int x, int y) {
        return frame[kit::screen().at(x, y)];
    }
};

}  // namespace virda::test

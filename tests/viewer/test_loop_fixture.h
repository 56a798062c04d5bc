#pragma once
// The viewer screen machine with a host that carries out one scripted step at each wait:
// a key, a pointer move or click, or anything a test computes from the screen as it then
// is (the place of a pop-up's button).
#include <functional>
#include <string>

#include "dwg/drawing.h"
#include "platform/bios.h"
#include "platform/kit.h"
#include "services/shell_state.h"
#include "viewer/test_screen_fixture.h"
#include "viewer/viewer_state.h"

namespace virda::test {

struct StepHost : FrameHost {
    std::deque<std::function<void()>> steps;
    int waits = 0;
    void idle() override {
        ++waits;
        if (steps.empty()) {
            FrameHost::idle();  // the keys, then the end of the script
            return;
        }
        frames.push_back(kit::screen().pixels);
        auto step = steps.front();
        steps.pop_front();
        step();
    }
};

class LoopMachine : public ScreenMachine {
  protected:
    StepHost host2;

    void SetUp() override {
        ScreenMachine::SetUp();
        platform::set_host(&host2);
        shell.current_drive = 3;
        std::snprintf(shell.current_path, sizeof shell.current_path, "%s", "\\");
    }
    void key(uint16_t code) {
        host2.steps.push_back([code] { bios::push_key(code); });
    }
    void keys_of(std::initializer_list<uint16_t> codes) {
        for (uint16_t k : codes) key(k);
    }
    void text(const std::string& s) {
        for (char ch : s) key(static_cast<uint8_t>(ch));
    }
    // A pick (or second button) at a screen pixel.
    void click_at(int x, int y, int buttons = kit::MOUSE_PICK) {
        host2.steps.push_back([x, y, buttons] {
            kit::host_mouse_moved_to(x, y);
            kit::host_mouse_click(buttons);
        });
    }
    void step(std::function<void()> f) { host2.steps.push_back(std::move(f)); }
    int beeps() const { return bios::speaker_count(); }
    // A drawing of n short lines across extents 0..100 x 0..75 in C:\.
    void write_lines(const std::string& name, int n) {
        DwgWriter w("AC1009");
        w.header.ext_min = {0, 0, 0};
        w.header.ext_max = {100, 75, 0};
        for (int i = 0; i < n; ++i) w.line({double(i % 100), 0, 0}, {double(i % 100), 75, 0});
        write(c + "/" + name, w.build());
    }
};

}  // namespace virda::test

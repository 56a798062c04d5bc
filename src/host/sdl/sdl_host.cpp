#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/sdl/key_map.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/window_shape.h"
#include "host/snapshot.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/program.h"

namespace virda::host {

namespace {

constexpr int IDLE_WAIT_MS = 100;          // idle() waits at most this long for an event
constexpr int BUTTONS_WAIT_MS = 10;        // ... or this long while button changes wait their turn
constexpr size_t BUTTON_CHANGES_MAX = 16;  // a program that never reads the mouse drops older ones
constexpr uint32_t PUMP_EVERY_MS = 10;     // pump() looks at events at most this often
constexpr uint32_t PRESENT_EVERY_MS = 25;  // during work, at most 40 frames a second
constexpr int AUDIO_RATE = 22050;

// A 11x16 arrow: '#' black outline, '.' white inside.
constexpr const char* POINTER[] = {
    "#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
    "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#", "##  #..#", "#    #..#", "     ###",
};

int keymods_from_sdl(uint16_t mod) {
    int m = 0;
    if (mod & KMOD_LSHIFT) m |= KEYMOD_LEFT_SHIFT;
    if (mod & KMOD_RSHIFT) m |= KEYMOD_RIGHT_SHIFT;
    if (mod & KMOD_CTRL) m |= KEYMOD_CTRL;
    if (mod & KMOD_LALT) m |= KEYMOD_ALT;
    if (mod & KMOD_NUM) m |= KEYMOD_NUM_LOCK;
    if (mod & KMOD_CAPS) m |= KEYMOD_CAPS_LOCK;
    return m;
}

Extent desktop() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
    return {usable.w, usable.h};
}

int kit_button(uint8_t sdl_button) {
    if (sdl_button == SDL_BUTTON_LEFT) return kit::MOUSE_PICK;
    if (sdl_button == SDL_BUTTON_RIGHT) return kit::MOUSE_SECOND;
    return 0;
}

const char* program_title() {
    return platform::variant() == platform::Variant::virda ? "Virda" : "Virda ADI";
}

struct Tone {
    int samples_left = 0;
    int period = 1;  // samples per cycle
    int phase = 0;
};

void audio_callback(void* user, Uint8* stream, int length) {
    Tone* tone = static_cast<Tone*>(user);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int n = length / 2;
    for (int i = 0; i < n; ++i) {
        if (tone->samples_left > 0) {
            --tone->samples_left;
            tone->phase = (tone->phase + 1) % tone->period;
            out[i] = tone->phase < tone->period / 2 ? 3000 : -3000;
        } else {
            out[i] = 0;
        }
    }
}

class SdlHost : public platform::Host {
  public:
    bool open();
    void idle() override { idle_for(IDLE_WAIT_MS); }
    void idle_for(int max_ms) override;
    void pump() override;
    void screen_changed() override { dirty_ = true; }
    void sound(int hz, int ms) override;
    void showing(const char* dos_path) override;
    void shutdown(int status) override;

  private:
    void open_audio();
    void handle(const SDL_Event& e);
    void present();
    void fit_window_to_screen();
    void pause_audio_when_quiet();
    void window_to_screen(int wx, int wy, int* x, int* y);
    bool kit_pointer(int* x, int* y);
    void queue_button(uint8_t sdl_button, bool down);
    void deliver_buttons();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    Extent shown_;      // the screen's shape in the window
    Placement placed_;  // where it went last, in the renderer's pixels
    IndexedImage image_;
    std::vector<uint32_t> argb_;
    bool dirty_ = true;
    bool in_pump_ = false;
    uint32_t last_pump_ = 0, last_present_ = 0;
    int shown_pointer_x_ = -1, shown_pointer_y_ = -1;
    bool shown_pointer_ = false;
    int host_pointer_x_ = -1, host_pointer_y_ = -1;  // where our last motion put the kit's
    uint16_t pending_scan_ = 0;                      // a plain key whose text event is awaited
    bool drop_text_ = false;                         // the last key was modified or non-printing
    // Button states after each press and release, oldest first: each is handed to the kit
    // once the program has read the one before, so a click quicker than its polls counts.
    std::deque<int> button_changes_;
    int buttons_ = 0;  // after the last change queued
    SDL_AudioDeviceID audio_ = 0;
    bool sounding_ = false;
    Tone tone_;
};

bool SdlHost::open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT stays Ctrl-Break
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    int started;
    {
        QuietStderr quiet;  // drivers that find no display say so in their own words
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        std::fprintf(stderr, "virda: no display available (%s); use VIRDA_HOST=headless\n",
                     SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && !std::strcmp(asked, driver))) {
        std::fprintf(stderr, "virda: no display available; use VIRDA_HOST=headless\n");
        SDL_Quit();
        return false;
    }
    shown_ = shown_extent(640, 480);
    const Extent size = window_extent(shown_, desktop());
    window_ = SDL_CreateWindow(program_title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.w, size.h, SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        std::fprintf(stderr, "virda: no display available (%s); use VIRDA_HOST=headless\n",
                     SDL_GetError());
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);  // over the window the kit's pointer is drawn instead
    SDL_StartTextInput();
    open_audio();
    present();
    return true;
}

// No sound device is no fault: beeps are then silent, and the sound system's complaints
// stay off the terminal.
void SdlHost::open_audio() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = audio_callback;
    want.userdata = &tone_;
    // Left paused until a tone sounds: a running device wakes the process all the time.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

bool SdlHost::kit_pointer(int* x, int* y) {
    if (!kit::pointer_visible()) return false;
    kit::pointer_position(x, y);  // not read_mouse: that would take a click meant for the program
    return true;
}

void SdlHost::present() {
    last_present_ = SDL_GetTicks();
    dirty_ = false;
    compose_screen(&image_);
    int w = image_.width, h = image_.height;
    if (w <= 0 || h <= 0) return;
    bool text = bios::video_mode() == bios::VideoMode::text;
    if (text) {
        // The cursor, steady, in the cell's foreground colour.
        const bios::TextScreen& s = bios::text_screen();
        int start = (s.cursor_shape >> 8) & 0x1F, end = s.cursor_shape & 0x1F;
        if (!(s.cursor_shape & 0x2000) && start <= end && s.cursor_row >= 0 &&
            s.cursor_row < bios::TEXT_ROWS && s.cursor_column >= 0 &&
            s.cursor_column < bios::TEXT_COLUMNS) {
            if (end < 8) start *= 2, end = end * 2 + 1;  // shapes given for 8-line cells
            if (end > 15) end = 15;
            uint8_t fg = (s.cells[s.cursor_row][s.cursor_column] >> 8) & 0x0F;
            for (int line = start; line <= end; ++line)
                for (int x = 0; x < 8; ++x)
                    image_.pixels[size_t(s.cursor_row * 16 + line) * w + s.cursor_column * 8 + x] =
                        fg;
        }
    }
    int px, py;
    shown_pointer_ = !text && kit_pointer(&px, &py);
    if (shown_pointer_) {
        shown_pointer_x_ = px, shown_pointer_y_ = py;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; POINTER[row][col]; ++col) {
                char c = POINTER[row][col];
                int x = px + col, y = py + row;
                if (c == ' ' || x < 0 || y < 0 || x >= w || y >= h) continue;
                image_.pixels[size_t(y) * w + x] = c == '#' ? 0 : 15;
            }
    }
    if (w != texture_w_ || h != texture_h_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        texture_w_ = w, texture_h_ = h;
        shown_ = shown_extent(w, h);
        fit_window_to_screen();
    }
    if (!texture_) return;
    argb_.resize(size_t(w) * h);
    for (size_t i = 0; i < argb_.size(); ++i)
        argb_[i] = 0xFF000000u | kit::PALETTE[image_.pixels[i] & 0x0F];
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), w * 4);
    Extent out;
    SDL_GetRendererOutputSize(renderer_, &out.w, &out.h);
    placed_ = place_screen(w, h, shown_, out);
    // Pixels copied whole stay sharp; at any other scale nearest-pixel sampling drops or
    // doubles rows and columns, breaking thin lines, so the picture is smoothed instead.
    SDL_SetTextureScaleMode(texture_, placed_.whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{placed_.x, placed_.y, placed_.w, placed_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

// A new screen size gets the window of its own shape, unless the window has that shape and
// is at least as large already (as the user may have made it).
void SdlHost::fit_window_to_screen() {
    const Extent want = window_extent(shown_, desktop());
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const bool same_shape = std::abs(int64_t(ww) * shown_.h - int64_t(wh) * shown_.w) <=
                            int64_t(shown_.w) * shown_.h / 100;
    if (same_shape && ww >= want.w && wh >= want.h) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    SDL_SetWindowSize(window_, want.w, want.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Window coordinates to screen pixels, through where the screen was placed.
void SdlHost::window_to_screen(int wx, int wy, int* x, int* y) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ww <= 0 || wh <= 0 || placed_.w <= 0 || placed_.h <= 0) {
        *x = wx, *y = wy;
        return;
    }
    const int64_t ox = int64_t(wx) * ow / ww, oy = int64_t(wy) * oh / wh;  // high-DPI outputs
    *x = int(std::clamp<int64_t>((ox - placed_.x) * texture_w_ / placed_.w, 0, texture_w_ - 1));
    *y = int(std::clamp<int64_t>((oy - placed_.y) * texture_h_ / placed_.h, 0, texture_h_ - 1));
}

void SdlHost::queue_button(uint8_t sdl_button, bool down) {
    const int bit = kit_button(sdl_button);
    if (!bit) return;
    const int now = down ? buttons_ | bit : buttons_ & ~bit;
    if (now == buttons_) return;
    buttons_ = now;
    button_changes_.push_back(now);
    if (button_changes_.size() > BUTTON_CHANGES_MAX) button_changes_.pop_front();
    deliver_buttons();
}

// One change per read of the program; the text screen has no pointer, so there the
// buttons simply follow the device.
void SdlHost::deliver_buttons() {
    if (button_changes_.empty()) return;
    if (bios::video_mode() != bios::VideoMode::graphics) {
        kit::host_mouse_buttons(button_changes_.back());
        button_changes_.clear();
        return;
    }
    if (!kit::host_mouse_seen()) return;
    kit::host_mouse_buttons(button_changes_.front());
    button_changes_.pop_front();
}

void SdlHost::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            platform::exit_program(0);
        case SDL_WINDOWEVENT:
            dirty_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int mods = keymods_from_sdl(uint16_t(e.key.keysym.mod));
            bios::set_shift_state(bios_shift_state(mods));
            if (e.type == SDL_KEYUP) break;
            KeyResult r = map_key(int(e.key.keysym.scancode), mods);
            pending_scan_ = 0;
            drop_text_ = r.action != KeyAction::text;
            if (r.action == KeyAction::text)
                pending_scan_ = uint16_t(r.code | 0x8000);  // mark "awaited"
            else if (r.action == KeyAction::code)
                bios::push_key(r.code);
            else if (r.action == KeyAction::ctrl_break)
                irq::raise_break();
            break;
        }
        case SDL_TEXTINPUT: {
            if (drop_text_) break;
            uint16_t scan = pending_scan_ & 0x7F00;
            const char* t = e.text.text;
            size_t n = std::strlen(t);
            for (size_t i = 0; i < n;) {
                uint32_t u = 0;
                int len = decode_utf8(t + i, n - i, &u);
                if (!len) break;
                int ch = unicode_to_cp437(u);
                if (ch >= 0) bios::push_key(uint16_t(scan | ch));
                scan = 0;  // further characters of one event (an input method) have no key
                i += size_t(len);
            }
            pending_scan_ = 0;
            break;
        }
        case SDL_MOUSEMOTION:
            if (bios::video_mode() == bios::VideoMode::graphics) {
                int x, y;
                window_to_screen(e.motion.x, e.motion.y, &x, &y);
                host_pointer_x_ = x, host_pointer_y_ = y;
                kit::host_mouse_moved_to(x, y);
                if (kit::pointer_visible()) dirty_ = true;
            } else {
                // On the text screen the file manager reads the mouse as motion, not as a place.
                kit::host_mouse_moved_by(e.motion.xrel, e.motion.yrel);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            queue_button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        default:
            break;
    }
}

void SdlHost::idle_for(int max_ms) {
    pause_audio_when_quiet();
    deliver_buttons();
    SDL_Event e;
    const int wait = std::min(max_ms, button_changes_.empty() ? IDLE_WAIT_MS : BUTTONS_WAIT_MS);
    if (SDL_WaitEventTimeout(&e, wait)) {
        handle(e);
        while (SDL_PollEvent(&e)) handle(e);
    }
    last_pump_ = SDL_GetTicks();
    // The program may have moved the pointer itself: bring the window's pointer along, so
    // the next motion continues from where the kit's pointer is.
    int px, py;
    if (bios::video_mode() == bios::VideoMode::graphics && kit_pointer(&px, &py)) {
        if ((px != host_pointer_x_ || py != host_pointer_y_) && placed_.w && texture_w_ &&
            (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS)) {
            host_pointer_x_ = px, host_pointer_y_ = py;
            int ww = 0, wh = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            if (ow > 0 && oh > 0) {
                // The middle of the pixel, so that the motion it makes maps back onto it.
                const int64_t ox = placed_.x + (2 * int64_t(px) + 1) * placed_.w / (2 * texture_w_);
                const int64_t oy = placed_.y + (2 * int64_t(py) + 1) * placed_.h / (2 * texture_h_);
                SDL_WarpMouseInWindow(window_, int(ox * ww / ow), int(oy * wh / oh));
            }
        }
        if (px != shown_pointer_x_ || py != shown_pointer_y_ || !shown_pointer_) dirty_ = true;
    } else if (shown_pointer_) {
        dirty_ = true;
    }
    if (dirty_) present();
}

void SdlHost::pump() {
    if (in_pump_) return;
    uint32_t now = SDL_GetTicks();
    if (now - last_pump_ < PUMP_EVERY_MS) return;
    in_pump_ = true;
    last_pump_ = now;
    deliver_buttons();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (dirty_ && now - last_present_ >= PRESENT_EVERY_MS) present();
    in_pump_ = false;
}

void SdlHost::sound(int hz, int ms) {
    if (!audio_ || hz <= 0 || ms <= 0) return;
    SDL_LockAudioDevice(audio_);
    tone_.period = hz < AUDIO_RATE / 2 ? AUDIO_RATE / hz : 2;
    tone_.samples_left = int(int64_t(ms) * AUDIO_RATE / 1000);
    tone_.phase = 0;
    SDL_UnlockAudioDevice(audio_);
    SDL_PauseAudioDevice(audio_, 0);
    sounding_ = true;
}

void SdlHost::pause_audio_when_quiet() {
    if (!sounding_) return;
    SDL_LockAudioDevice(audio_);
    const bool done = tone_.samples_left <= 0;
    SDL_UnlockAudioDevice(audio_);
    if (!done) return;
    SDL_PauseAudioDevice(audio_, 1);
    sounding_ = false;
}

// "PLAN.DWG - Virda": the host's own name of the file, as the user knows it.
void SdlHost::showing(const char* dos_path) {
    std::string title = program_title();
    std::string host_path;
    if (dos_path && *dos_path && dos::to_host_path(dos_path, host_path)) {
        const size_t slash = host_path.find_last_of('/');
        title = host_path.substr(slash == std::string::npos ? 0 : slash + 1) + " - " + title;
    }
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlHost::shutdown(int) {
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
    SDL_Quit();
}

}  // namespace

platform::Host* open_sdl_host() {
    static SdlHost host;
    if (!host.open()) return nullptr;
    return &host;
}

}  // namespace virda::host

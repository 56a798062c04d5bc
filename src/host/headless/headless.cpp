/*
 * Runs the program without a window by replaying a key script. The settings are read from the
 * environment, load() turns the script into tokens and rewinds the replay, and idle() then works
 * through the tokens, coming back to the program after an input or while a wait is still running.
 * load() has to succeed before the first idle(), since an empty token list sends idle() straight
 * to the final snapshot and exit status 3.
 */
#include "host/headless/headless.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "host/snapshot.h"
#include "platform/bios.h"
#include "platform/interrupts.h"
#include "platform/kit.h"
#include "platform/program.h"

namespace virda::host {

int headless_settings_from_environment(HeadlessSettings* out, std::string* error) {
    const char* keys = std::getenv("VIRDA_KEYS");
    const char* dir = std::getenv("VIRDA_SNAPSHOT_DIR");
    const char* trace = std::getenv("VIRDA_TRACE");
    out->snapshot_dir = dir ? dir : "";
    out->trace = trace && std::strcmp(trace, "1") == 0;
    out->script.clear();
    if (!keys) return 1;
    struct stat st;
    // A value such as Esc,Enter normally names no regular file and is taken as the script itself.
    // A directory or a device of that name is not opened either.
    if (stat(keys, &st) != 0 || !S_ISREG(st.st_mode)) {
        out->script = keys;
        return 1;
    }
    FILE* f = std::fopen(keys, "rb");
    if (!f) {
        *error = std::string("cannot read key script ") + keys + ": " + std::strerror(errno);
        return 0;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->script.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart while the stream is still open.
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) {
        *error = std::string("cannot read key script ") + keys;
        return 0;
    }
    return 1;
}

int HeadlessHost::load(const HeadlessSettings& settings, std::string* error) {
    next_ = text_position_ = 0;
    waiting_ = false;
    beeps_ = 0;
    snapshot_dir_ = settings.snapshot_dir;
    trace_ = settings.trace;
    return parse_key_script(settings.script, &tokens_, error);
}

void HeadlessHost::idle() {
    while (next_ < tokens_.size()) {
        const ScriptToken& t = tokens_[next_];
        switch (t.kind) {
            case TokenKind::shot:
                ++next_;
                if (!write_snapshot(snapshot_dir_, t.text)) {
                    std::fprintf(stderr, "headless: cannot write snapshot %s\n", t.text.c_str());
                    platform::exit_program(2);
                }
                continue;
            case TokenKind::mouse:
                ++next_;
                kit::host_mouse_moved_to(t.x, t.y);
                continue;
            case TokenKind::wait: {
                // The user does nothing for a while: idle calls return without input until
                // the time is over, so the program's loops keep polling their devices (a
                // tablet, a digitizer) as they would while a real user waits.
                using clock = std::chrono::steady_clock;
                const auto now = clock::now();
                if (!waiting_) {
                    waiting_ = true;
                    // The end is fixed by the first call that meets the token, so time the program
                    // spends between calls counts too. With Wait(25) and calls in quick
                    // succession, two calls sleep about 10 ms each and return, and the third
                    // sleeps the remaining 5 or so and goes on to the next token. Wait(0) goes on
                    // at once.
                    wait_end_ = now + std::chrono::milliseconds(t.ms);
                }
                if (now < wait_end_) {
                    const auto step =
                        std::min<clock::duration>(wait_end_ - now, std::chrono::milliseconds(10));
                    std::this_thread::sleep_for(step);
                }
                if (clock::now() < wait_end_) return;
                waiting_ = false;
                ++next_;
                continue;
            }
            case TokenKind::key:
                ++next_;
                bios::push_key(t.key);
                return;
            case TokenKind::ctrl_break:
                ++next_;
                irq::raise_break();
                return;
            case TokenKind::click:
                ++next_;
                kit::host_mouse_click(t.buttons);
                return;
            case TokenKind::text: {
                // The parser refuses empty texts, so there is a character at this position. For
                // "ab" one call sends a and keeps the token, the next sends b, rewinds the
                // position for a later text and moves on.
                uint8_t ch = uint8_t(t.text[text_position_++]);
                if (text_position_ >= t.text.size()) {
                    text_position_ = 0;
                    ++next_;
                }
                bios::push_key(key_code_for_character(ch));
                return;
            }
        }
    }
    write_snapshot(snapshot_dir_, "final");
    std::fprintf(stderr, "headless: input script exhausted\n");
    platform::exit_program(3);
}

void HeadlessHost::sound(int, int) {
    ++beeps_;
    if (trace_) std::fprintf(stderr, "beep\n");
}

void HeadlessHost::shutdown(int) {
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // namespace virda::host

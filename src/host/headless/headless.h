#pragma once
// The headless host: no window; input from a key script, snapshots as PNG and UTF-8 text.
// Tokens are fed only from idle(): the Shot/Mouse/Wait tokens before the next input token
// are carried out, then that one input token is delivered. A "text" token delivers one
// character per idle, so a program that flushes the keyboard between keys loses none.
#include <chrono>
#include <string>
#include <vector>

#include "host/headless/key_script.h"
#include "platform/host_link.h"

namespace virda::host {

struct HeadlessSettings {
    std::string script;        // the tokens themselves
    std::string snapshot_dir;  // where Shot and final snapshots go ("" = current directory)
    bool trace = false;        // beeps printed on stderr
};

// Reads VIRDA_KEYS (a file path when such a file exists, else the script itself),
// VIRDA_SNAPSHOT_DIR and VIRDA_TRACE. 0 with *error when the key file cannot be read.
int headless_settings_from_environment(HeadlessSettings* out, std::string* error);

class HeadlessHost : public platform::Host {
  public:
    // 0 with *error naming the bad token when the script is malformed.
    int load(const HeadlessSettings& settings, std::string* error);

    void idle() override;
    void pump() override {}
    void screen_changed() override {}
    void sound(int hz, int ms) override;
    void shutdown(int status) override;

    int beeps() const { return beeps_; }
    size_t tokens_left() const { return tokens_.size() - next_; }

  private:
    std::vector<ScriptToken> tokens_;
    size_t next_ = 0;
    size_t text_position_ = 0;  // next character of a text token being delivered
    std::string snapshot_dir_;
    bool trace_ = false;
    int beeps_ = 0;
    // The end of the Wait token being carried out; the program keeps polling meanwhile.
    std::chrono::steady_clock::time_point wait_end_{};
    bool waiting_ = false;
};

}  // namespace virda::host

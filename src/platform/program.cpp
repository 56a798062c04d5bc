/*
 * Keeps one process-wide state record and passes the program's text output, startup and ending
 * through it. The printing functions all end in write_out, which feeds the emulated screen and the
 * host's stdout and notes whether the last line was finished. exit_program uses that note to
 * decide on a closing newline. The variant has to be set before dos_arguments runs, because the
 * program name is copied into argv[0] there.
 */
#include "platform/program.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/interrupts.h"

namespace virda::platform {
namespace {

struct ProgramState {
    Variant variant = Variant::virda;
    ExitHook exit_hook = nullptr;
    // Rebuilt together with arguments, whose raw pointers would dangle if these strings alone were
    // changed.
    std::vector<std::string> argument_text;  // the storage argv points into
    std::vector<char*> arguments;
    bool line_open = false;  // stdout's last byte so far is not a line end
};

ProgramState state;

// The text goes to the screen as DOS writes standard output, and the same bytes to the
// host's stdout, high CP437 codes as UTF-8 so a terminal shows them.
void write_out(const char* text, size_t length) {
    std::string mirror;
    mirror.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that codes from 0x80 up do not turn negative and pass the ASCII test below.
        auto ch = static_cast<uint8_t>(text[i]);
        if (ch == '\n') {
            bios::teletype('\r');
            bios::teletype('\n');
            mirror += '\n';
            continue;
        }
        bios::teletype(ch);
        if (ch < 0x80) {
            mirror += static_cast<char>(ch);
        } else {
            char utf8[3];
            mirror.append(utf8, static_cast<size_t>(bios::cp437_to_utf8(ch, utf8)));
        }
    }
    std::fwrite(mirror.data(), 1, mirror.size(), stdout);
    std::fflush(stdout);
    // Empty output leaves the flag as it was, and back() must not be called on an empty string.
    if (!mirror.empty()) state.line_open = mirror.back() != '\n';
}

}  // namespace

Variant variant() {
    return state.variant;
}

void set_variant(Variant v) {
    state.variant = v;
}

const char* program_file_name() {
    return state.variant == Variant::virdaadi ? "VIRDAADI.EXE" : "VIRDA.EXE";
}

int std_vprintf(const char* fmt, va_list ap) {
    char small[512];
    va_list copy;
    // The first vsnprintf uses up ap, so a second pass over long text needs its own copy, made
    // beforehand.
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    if (n < 0) {
        va_end(copy);
        return n;
    }
    // n leaves out the closing zero: 511 characters still fit in small, while 512 take a heap
    // buffer of 513 bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        write_out(small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, copy);
        write_out(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    return n;
}

int std_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = std_vprintf(fmt, ap);
    va_end(ap);
    return n;
}

void std_puts(const char* text) {
    if (text) write_out(text, std::char_traits<char>::length(text));
}

bool start_machine() {
    // A failure here returns before any of the later steps has run.
    if (!dos::init(dos::setup_from_environment())) {
        std::fputs("virda: the drives could not be set up (check VIRDA_DRIVES and VIRDA_HOME)\n",
                   stderr);
        return false;
    }
    irq::install_residents_from_environment();
    irq::catch_interrupt_signal();
    bios::reset();
    con::reset();
    return true;
}

char** dos_arguments(int argc, char** argv) {
    state.argument_text.clear();
    state.arguments.clear();
    state.argument_text.push_back(std::string("Z:\\") + program_file_name());
    for (int i = 1; i < argc && argv; ++i) state.argument_text.push_back(argv[i] ? argv[i] : "");
    // Pointers are taken only after the last push_back, since growing the vector can move the
    // characters of short strings.
    for (std::string& text : state.argument_text) state.arguments.push_back(text.data());
    state.arguments.push_back(nullptr);
    return state.arguments.data();
}

void trace(const char* fmt, ...) {
    const char* flag = std::getenv("VIRDA_TRACE");
    // Read again at each call, and only the exact text "1" turns tracing on.
    if (!flag || std::strcmp(flag, "1") != 0) return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
}

void exit_program(int status) {
    // A hook that throws leaves from here, skipping the host shutdown, the flushes and the exit.
    if (state.exit_hook) state.exit_hook(status);
    host().shutdown(status);
    // A last message ("Restart Virda!") ends its line, so the shell's prompt starts on a
    // line of its own.
    if (state.line_open) std::fputc('\n', stdout);
    state.line_open = false;
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

void set_exit_hook(ExitHook hook) {
    state.exit_hook = hook;
}

}  // namespace virda::platform

#include "platform/interrupts.h"

#include <signal.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/setting_items.h"

namespace virda::irq {
namespace {

constexpr int VECTOR_COUNT = 256;
constexpr int BREAK_VECTOR = 0x23;
constexpr const char* DEFAULT_RESIDENTS = "adi-display@7A,adi-digitizer@79";

struct Resident {
    std::string name;
    Handler handler;
};

struct InterruptState {
    Handler vectors[VECTOR_COUNT] = {};
};

InterruptState state;

// Drivers register from static initialisers, possibly before this file's own statics are
// built: a function-local registry is constructed on first use.
std::vector<Resident>& residents() {
    static std::vector<Resident> list;
    return list;
}

// Set from the signal handler only; everything else happens at the next input poll.
volatile sig_atomic_t break_pending = 0;

extern "C" void on_interrupt_signal(int) {
    break_pending = 1;
}

bool valid(int number) {
    return number >= 0 && number < VECTOR_COUNT;
}

Handler find_resident(const std::string& name) {
    for (const Resident& r : residents())
        if (r.name == name) return r.handler;
    return nullptr;
}

}  // namespace

Handler get_vector(int number) {
    return valid(number) ? state.vectors[number] : nullptr;
}

void set_vector(int number, Handler handler) {
    if (valid(number)) state.vectors[number] = handler;
}

bool call(int number, Registers& regs) {
    Handler h = get_vector(number);
    if (!h) return false;
    h(regs);
    return true;
}

void register_resident(const char* name, Handler handler) {
    if (!name || !handler) return;
    for (Resident& r : residents()) {
        if (r.name == name) {
            r.handler = handler;
            return;
        }
    }
    residents().push_back({name, handler});
}

void install_residents(const char* list) {
    if (!list) return;
    for (const std::string& item : platform::setting_items(list, ',', true)) {
        size_t at = item.find('@');
        if (at == std::string::npos || at == 0 || at + 1 >= item.size()) continue;
        std::string name = item.substr(0, at);
        std::string number_text = item.substr(at + 1);
        char* end = nullptr;
        long number = std::strtol(number_text.c_str(), &end, 16);
        if (*end != '\0' || number < 0 || number >= VECTOR_COUNT) continue;
        Handler h = find_resident(name);
        if (h) state.vectors[number] = h;
    }
}

std::string resident_list_fault(const char* list) {
    if (!list) return "";
    std::string text(list);
    if (text == "none" || text.empty()) return "";
    for (const std::string& item : platform::setting_items(text, ',', true)) {
        size_t at = item.find('@');
        if (at == std::string::npos || at == 0 || at + 1 >= item.size())
            return "\"" + item +
                   "\" is not NAME@HEX (as in adi-display@7A), and the list is not none";
        std::string name = item.substr(0, at);
        std::string number_text = item.substr(at + 1);
        char* end = nullptr;
        long number = std::strtol(number_text.c_str(), &end, 16);
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(number_text[0])) ||
            number < 0 || number >= VECTOR_COUNT)
            return "\"" + item + "\": the interrupt must be a hexadecimal number 00 to FF";
        // The design's two drivers are known names even in a build that lacks them.
        if (name != "adi-display" && name != "adi-digitizer" && !find_resident(name))
            return "\"" + item + "\": no resident driver named " + name +
                   " (known: adi-display, adi-digitizer)";
    }
    return "";
}

void install_residents_from_environment() {
    const char* list = dos::getenv("VIRDA_RESIDENT");
    install_residents(list ? list : DEFAULT_RESIDENTS);
}

void raise_break() {
    // DOS would also leave key 0x0000 in the buffer; we do not, because a "press a key"
    // wait or a menu would take it as a keystroke. The hook's flag is what the program uses.
    Registers regs;
    call(BREAK_VECTOR, regs);
}

void catch_interrupt_signal() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_interrupt_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

void deliver_pending_break() {
    if (!break_pending) return;
    break_pending = 0;
    raise_break();
}

void reset() {
    state = InterruptState{};
    break_pending = 0;
}

}  // namespace virda::irq

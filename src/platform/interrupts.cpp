/*
 * Emulates the interrupt vector table, the far addresses passed through it, and the resident
 * drivers that can be hooked into it. Drivers register a handler by name, and install_residents
 * puts handlers at the vectors a list asks for, where call finds them. Far addresses are made-up
 * segment and offset pairs that stand for slots in small tables, since host pointers do not fit in
 * them. Ctrl-C is only noted by the signal handler and reaches the break vector when
 * deliver_pending_break next runs.
 */
#include "platform/interrupts.h"

#include <signal.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/adi_digitizer.h"
#include "platform/adi_display.h"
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

constexpr int FAR_BLOCKS = 64, FAR_ENTRIES = 8;
constexpr uint16_t BLOCK_SEGMENT = 0x3000, ENTRY_SEGMENT = 0xC800;

// Holds everything reset() clears by one assignment. The registered residents are kept apart, so
// they survive a reset and can be installed again.
struct InterruptState {
    Handler vectors[VECTOR_COUNT] = {};
    const void* blocks[FAR_BLOCKS] = {};
    int next_block = 0;
    FarEntry entries[FAR_ENTRIES] = {};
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

// Very little may be done inside a signal handler, so it just sets the flag; the break handler
// itself runs later in ordinary code.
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

// The handler works on the caller's registers, which is how results come back. False means that no
// handler is installed or the number is out of range.
bool call(int number, Registers& regs) {
    Handler h = get_vector(number);
    if (!h) return false;
    h(regs);
    return true;
}

// Slots are handed out in turn and reused after 64 calls, so an address must be used before 64
// more are made. Slot 5 becomes segment 0x3005, offset 0. The memory is neither copied nor owned
// and must outlive the use of its address.
FarAddress far_address(const void* memory) {
    const int slot = state.next_block;
    state.next_block = (slot + 1) % FAR_BLOCKS;
    state.blocks[slot] = memory;
    return FarAddress{0, static_cast<uint16_t>(BLOCK_SEGMENT + slot)};
}

// The offset must be 0, as far_address gives it: addresses inside a block are not resolved. A slot
// not yet handed out gives null.
void* far_pointer(FarAddress address) {
    const int slot = address.segment - BLOCK_SEGMENT;
    if (address.offset != 0 || slot < 0 || slot >= FAR_BLOCKS) return nullptr;
    return const_cast<void*>(state.blocks[slot]);
}

// An entry already in the table gets its old address again, so repeated calls use no more slots.
// Offsets run from 0x10 to 0x80, and a full table returns a default FarAddress.
FarAddress far_entry_address(FarEntry entry) {
    int slot = 0;
    while (slot < FAR_ENTRIES && state.entries[slot] && state.entries[slot] != entry) ++slot;
    if (slot == FAR_ENTRIES) return FarAddress{};
    state.entries[slot] = entry;
    return FarAddress{static_cast<uint16_t>(0x10 * (slot + 1)), ENTRY_SEGMENT};
}

bool far_call(FarAddress address, void* block, uint16_t length) {
    if (address.segment != ENTRY_SEGMENT || address.offset % 0x10 != 0) return false;
    // Reverses far_entry_address: offset 0x20 is slot 1. Offset 0 comes out as slot -1 and is
    // refused below.
    const int slot = address.offset / 0x10 - 1;
    if (slot < 0 || slot >= FAR_ENTRIES || !state.entries[slot]) return false;
    state.entries[slot](block, length);
    return true;
}

void register_resident(const char* name, Handler handler) {
    if (!name || !handler) return;
    for (Resident& r : residents()) {
        if (r.name == name) {
            // Registering a name again replaces its handler for later installs; a vector already
            // set keeps the old one.
            r.handler = handler;
            return;
        }
    }
    residents().push_back({name, handler});
}

namespace {

// "name@HEX" or "name@HEX:settings": the settings part, from its ':' (empty when none).
std::string settings_part(const std::string& item, size_t at) {
    size_t colon = item.find(':', at);
    return colon == std::string::npos ? std::string() : item.substr(colon);
}
// The text between '@' and the next ':', or the end: "name@7A:x" gives "7A" here and ":x" from
// settings_part.
std::string number_part(const std::string& item, size_t at) {
    size_t colon = item.find(':', at);
    return item.substr(at + 1, colon == std::string::npos ? std::string::npos : colon - at - 1);
}

}  // namespace

// Malformed items and unknown names are skipped without a message; resident_list_fault is what
// reports them. "none" has no '@' and so installs nothing.
void install_residents(const char* list) {
    if (!list) return;
    // The two drivers must be registered before the loop, or find_resident would not know their
    // names.
    adi_driver::register_driver();
    adi_digitizer::register_driver();
    for (const std::string& item : platform::setting_items(list, ',', true)) {
        size_t at = item.find('@');
        if (at == std::string::npos || at == 0 || at + 1 >= item.size()) continue;
        std::string name = item.substr(0, at);
        std::string number_text = number_part(item, at);
        if (number_text.empty()) continue;
        char* end = nullptr;
        long number = std::strtol(number_text.c_str(), &end, 16);
        // Parsing must use up the whole text: "7G" stops at the G and is skipped.
        if (*end != '\0' || number < 0 || number >= VECTOR_COUNT) continue;
        Handler h = find_resident(name);
        if (!h) continue;
        state.vectors[number] = h;
        if (name == "adi-display") adi_driver::apply_settings(settings_part(item, at));
        if (name == "adi-digitizer") adi_digitizer::apply_settings(settings_part(item, at));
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
        std::string number_text = number_part(item, at);
        char* end = nullptr;
        long number = std::strtol(number_text.c_str(), &end, 16);
        // strtol alone would accept leading blanks or a sign, so the first character must itself
        // be a hex digit: "+7A" is refused.
        if (number_text.empty() || *end != '\0' ||
            !std::isxdigit(static_cast<unsigned char>(number_text[0])) || number < 0 ||
            number >= VECTOR_COUNT)
            return "\"" + item + "\": the interrupt must be a hexadecimal number 00 to FF";
        // The design's two drivers are known names even in a build that lacks them.
        if (name != "adi-display" && name != "adi-digitizer" && !find_resident(name))
            return "\"" + item + "\": no resident driver named " + name +
                   " (known: adi-display, adi-digitizer)";
        const std::string settings = settings_part(item, at);
        if (name == "adi-display") {
            std::string fault = adi_driver::settings_fault(settings);
            if (!fault.empty()) return "\"" + item + "\": " + fault;
        } else if (name == "adi-digitizer") {
            std::string fault = adi_digitizer::settings_fault(settings);
            if (!fault.empty()) return "\"" + item + "\": " + fault;
        } else if (!settings.empty()) {
            return "\"" + item + "\": " + name + " takes no settings";
        }
    }
    return "";
}

void install_residents_from_environment() {
    const char* list = dos::getenv("VIRDA_RESIDENT");
    // Null means the variable is not set, and only then does the default list apply.
    install_residents(list ? list : DEFAULT_RESIDENTS);
}

void raise_break() {
    // DOS would also leave key 0x0000 in the buffer; we do not, because a "press a key"
    // wait or a menu would take it as a keystroke. The hook's flag is what the program uses.
    Registers regs;
    // Without a handler at the break vector the call does nothing, and the break is dropped.
    call(BREAK_VECTOR, regs);
}

void catch_interrupt_signal() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_interrupt_signal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are resumed where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

void deliver_pending_break() {
    if (!break_pending) return;
    // Cleared before the handler runs, so that a Ctrl-C arriving meanwhile stays pending for the
    // next poll. Several signals before one poll count as a single break.
    break_pending = 0;
    raise_break();
}

// Also forgets the far addresses handed out so far. The SIGINT handler stays in place.
void reset() {
    state = InterruptState{};
    break_pending = 0;
}

}  // namespace virda::irq

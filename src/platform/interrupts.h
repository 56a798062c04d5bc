#pragma once
// The software-interrupt table: vectors that the program can read, set and call, and the
// resident drivers (our emulated ADI display and digitizer drivers) installed at start.
#include <cstdint>
#include <string>

namespace virda::irq {

// Registers passed to and from a software interrupt. `packet` stands for a far pointer the
// caller hands over (the ADI packet entry); drivers read and fill it.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
    bool carry = false;
    void* packet = nullptr;
};

using Handler = void (*)(Registers& regs);

// Far addresses: a 16-bit (offset, segment) pair standing for memory of the program or an
// entry point of a driver, as they pass through registers and request blocks.
struct FarAddress {
    uint16_t offset = 0, segment = 0;
    friend bool operator==(FarAddress, FarAddress) = default;
};
// A far address for a block of memory; it stays valid until 64 more have been made.
FarAddress far_address(const void* memory);
void* far_pointer(FarAddress address);  // null for an address never made
// A driver's far entry point, called with the far address of a block and its length.
using FarEntry = void (*)(void* block, uint16_t length);
FarAddress far_entry_address(FarEntry entry);  // the same entry gets the same address
// Calls the entry at `address`; false when there is none.
bool far_call(FarAddress address, void* block, uint16_t length);

Handler get_vector(int number);  // null when nothing is installed
void set_vector(int number, Handler handler);
// Calls the vector; false (registers untouched) when nothing is installed there.
bool call(int number, Registers& regs);

// Resident drivers known to the platform, by name ("adi-display", "adi-digitizer"). Each
// driver's source registers itself (register_resident) from a static initialiser or from
// the platform's start-up.
void register_resident(const char* name, Handler handler);
// Installs residents from VIRDA_RESIDENT ("name@HEX,name@HEX"; "none" installs nothing;
// default "adi-display@7A,adi-digitizer@79"). Unknown names are ignored.
void install_residents(const char* list);
void install_residents_from_environment();
// "" when `list` is a list install_residents reads in full ("none", or name@HEX items naming
// the design's drivers or registered ones); otherwise what is wrong with it, in a few words.
std::string resident_list_fault(const char* list);

// Ctrl-Break: SIGINT or the key call this. It runs the handler at vector 0x23 (the
// program's hook sets its break flag) and never ends the program.
void raise_break();
// Installs a SIGINT handler that calls raise_break() at the next safe point.
void catch_interrupt_signal();
// Called from the platform's input polls: runs raise_break() for a SIGINT that arrived.
void deliver_pending_break();

void reset();  // tests: empty table

}  // namespace virda::irq

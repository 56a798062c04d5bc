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

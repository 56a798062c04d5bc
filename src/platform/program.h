#pragma once
// The running program as the platform sees it: which of the two programs it is, its
// standard output, and how it ends.
#include <cstdarg>

namespace virda::platform {

// Set once by each program's main() (tests may switch it); everything that differs between
// virda and virdaadi asks this.
enum class Variant { virda, virdaadi };
Variant variant();
void set_variant(Variant v);

// The program file's name as DOS would show it: "VIRDA.EXE" or "VIRDAADI.EXE"; argv[0] of
// the program is "Z:\" followed by it.
const char* program_file_name();

// Standard output: written at the text screen's cursor by teletype (scrolling at the bottom)
// and mirrored to the host's stdout, so a last message stays readable after the window
// closes. '\n' is a line feed with carriage return, as DOS text output does.
int std_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int std_vprintf(const char* fmt, va_list ap);
void std_puts(const char* text);  // no newline added

// Brings the machine up for a program: drive table with Z: seeded (dos::init with
// dos::setup_from_environment), resident drivers (VIRDA_RESIDENT), SIGINT as Ctrl-Break,
// text screen and keyboard reset. False, with a message on stderr, when it cannot.
bool start_machine();

// The argument vector as DOS hands it over: argv[0] = "Z:\VIRDA.EXE" (or VIRDAADI.EXE),
// the others as given. The storage lives for the run and may be changed in place.
char** dos_arguments(int argc, char** argv);

// With VIRDA_TRACE=1 in the environment: one line on stderr, so that tests can follow what
// the program shows on a graphics screen (messages) or sounds (beeps). Otherwise nothing.
void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends the program with this status: the host shuts down, then the process exits.
[[noreturn]] void exit_program(int status);

// Tests: a hook run instead of ending the process (it must not return normally: throw
// from it to unwind to the test).
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

}  // namespace virda::platform

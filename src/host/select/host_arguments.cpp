#include "host/select/host_arguments.h"

#include <cctype>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/program.h"

namespace virda::host {
namespace {

bool is_program_switch(const std::string& arg) {
    std::string upper = arg;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "/RECONFIG" || upper == "/ACAD";
}

std::string canonical(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string out = real;
    std::free(real);
    return out;
}

// True when the program, taking `dos_name` as a DOS path on its current drive, reaches
// `real` anyway: then the argument is left as the user typed it.
bool program_finds_it(const std::string& dos_name, const std::string& real) {
    if (dos_name.find('/') != std::string::npos) return false;
    std::string host;
    return dos::to_host_path(dos_name.c_str(), host) && canonical(host) == real;
}

std::string dos_argument(const std::string& arg) {
    if (arg.empty() || is_program_switch(arg)) return arg;
    std::string real = dos::host_path_of_name(arg);
    std::string suffix;
    if (real.empty()) {
        // The program looks for a name without extension as NAME.DWG; so does the host,
        // and hands over the DOS name without it.
        size_t slash = arg.rfind('/');
        std::string last = arg.substr(slash == std::string::npos ? 0 : slash + 1);
        if (last.empty() || last == "." || last == ".." || last.find('.') != std::string::npos)
            return arg;
        real = dos::host_path_of_name(arg + ".dwg");
        if (real.empty()) return arg;
        suffix = ".DWG";
    }
    if (program_finds_it(arg + suffix, real)) return arg;
    std::string dos = dos::dos_path_of_host_path(real);
    if (dos.size() <= suffix.size() ||
        dos.compare(dos.size() - suffix.size(), suffix.size(), suffix) != 0)
        return arg;
    dos.erase(dos.size() - suffix.size());
    platform::trace("argument: %s is %s", arg.c_str(), dos.c_str());
    return dos;
}

}  // namespace

std::vector<std::string> host_arguments_to_dos(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc && argv && argv[i]; ++i) out.push_back(dos_argument(argv[i]));
    return out;
}

}  // namespace virda::host

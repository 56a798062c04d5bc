// Host names as a Linux user types them on the command line, turned into the DOS paths that
// reach the same files: on a drive whose root holds them, or on a drive added for the run.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/dos_state.h"

namespace virda::dos {

using namespace detail;

namespace {

// A DOS path longer than this (drive and backslash included) does not fit the program's
// path buffers; such a file gets a drive of its own instead.
constexpr size_t MAX_DOS_PATH = PATH_SIZE - 1;

bool exists(const std::string& path, bool* directory) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (directory) *directory = S_ISDIR(st.st_mode);
    return true;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string upper_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The entry of host directory `dir` that `name` stands for: itself, else the one name that
// matches it ignoring case (an exact-case twin wins), else the entry with that DOS alias.
bool find_entry(const std::string& dir, const std::string& name, std::string* host) {
    std::string full = (dir == "/" ? "" : dir) + "/" + name;
    if (exists(full, nullptr)) {
        *host = full;
        return true;
    }
    std::vector<DirName> storage;
    const std::vector<DirName>* names = list_directory(dir, "/", storage);
    if (!names) return false;
    for (const DirName& n : *names) {
        if (same_ignoring_case(n.host, name)) {
            *host = (dir == "/" ? "" : dir) + "/" + n.host;
            return true;
        }
    }
    if (const DirName* n = find_name(*names, upper_case(name))) {
        *host = (dir == "/" ? "" : dir) + "/" + n->host;
        return true;
    }
    return false;
}

}  // namespace

std::string host_path_of_name(const std::string& name) {
    if (name.empty()) return "";
    std::string path;
    if (name[0] == '/') {
        path = "/";
    } else {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return "";
        path = cwd;
    }
    size_t at = 0;
    while (at < name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            path += path == "/" ? ".." : "/..";
            continue;
        }
        std::string found;
        if (!find_entry(path, part, &found)) return "";
        path = found;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string out = real;
    std::free(real);
    return out;
}

namespace {

// "X:\A\B" for canonical host path `real` on drive `d`; "" when a name on the way has no DOS
// name (a link in the way, a name that changed meanwhile) or the path is too long.
std::string path_on_drive(int d, const std::string& real) {
    const Drive& drive = state().drives[d];
    std::string dos = std::string(1, char('A' + d)) + ":\\";
    std::string rest = real.substr(drive.root == "/" ? 0 : drive.root.size());
    std::string dir = drive.root;
    bool first = true;
    size_t at = 0;
    while (at < rest.size()) {
        if (rest[at] == '/') {
            ++at;
            continue;
        }
        size_t end = rest.find('/', at);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(at, end - at);
        at = end;
        // One name of each directory on the way: its alias, not the whole directory's.
        DirName entry;
        if (!read_one_name(dir, drive.root, part, entry) || entry.outside) return "";
        if (!first) dos += '\\';
        dos += entry.dos;
        first = false;
        dir += (dir == "/" ? "" : "/") + part;
    }
    return dos.size() <= MAX_DOS_PATH ? dos : "";
}

}  // namespace

std::string dos_path_of_host_path(const std::string& real) {
    bool directory = false;
    if (real.empty() || !exists(real, &directory)) return "";
    DosState& s = state();
    // C: first, then the others in order; Z: is the program's own.
    std::vector<int> order{2};
    for (int d = 0; d < DRIVE_COUNT - 1; ++d)
        if (d != 2) order.push_back(d);
    for (int d : order) {
        if (!s.drives[d].present || !inside_root(real, s.drives[d].root)) continue;
        std::string dos = path_on_drive(d, real);
        if (!dos.empty()) return dos;
    }
    std::string root = real;
    if (!directory) {
        size_t slash = real.rfind('/');
        root = slash == 0 ? "/" : real.substr(0, slash);
    }
    for (int d = 3; d < DRIVE_COUNT - 1; ++d) {
        if (s.drives[d].present) continue;
        s.drives[d].present = true;
        s.drives[d].root = root;
        s.drives[d].cwd.clear();
        std::string dos = path_on_drive(d, real);
        if (dos.empty()) s.drives[d] = Drive{};
        return dos;
    }
    return "";
}

}  // namespace virda::dos

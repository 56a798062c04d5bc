// The drive table (letters mapped to host directories), the program's own drive Z: and
// its seeding, DOS path resolution confined to a drive's root, and the current drive and
// directories.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_state.h"
#include "platform/setting_items.h"

#ifndef VIRDA_DATA_BUILD_DIR
// Keeps the drive table and turns DOS paths into host paths that stay under a drive's root.
// setup_from_environment gathers drive roots, the home and the data folder; init clears the state,
// fills the table from them, seeds the home as drive Z and picks a current drive. After that,
// resolve starts from a drive's cwd or root and walks the directory listings one name at a time,
// and the current-directory calls build on it. All of it shares the single object returned by
// state(), which also holds open handles, searches, cached looks and the test faults.
#define VIRDA_DATA_BUILD_DIR ""
#endif
#ifndef VIRDA_DATA_RELATIVE_DIR
#define VIRDA_DATA_RELATIVE_DIR "../share/virda"
#endif

namespace virda::dos {

namespace detail {

// The object is built on first use, so callers do not depend on the order in which static objects
// are set up.
DosState& state() {
    static DosState s;
    return s;
}

// Brings the state back to its start. Streams are closed while the handle table is still filled,
// and host descriptors are closed before their records are overwritten, as the numbers would
// otherwise be lost.
void DosState::reset() {
    close_all_streams();
    for (Handle& h : handles) {
        if (h.used) ::close(h.fd);
        h = Handle{};
    }
    for (Drive& d : drives) d = Drive{};
    for (Search& s : searches) s = Search{};
    listings_held = false;
    release_held();
    current_drive = 2;
    faults = Faults{};
}

// Drops what was kept while listings were held: the listings, the stat results and the open
// directory. It does not change listings_held; callers set that themselves.
void DosState::release_held() {
    held_listings.clear();
    held_looks.clear();
    if (held_dir) closedir(held_dir);
    held_dir = nullptr;
    held_dir_path.clear();
}

// Counts down to an injected failure, one counter per kind of call. A negative counter is idle, a
// positive one lets the call pass and drops by one, and zero fails the call and goes idle. With 2,
// two calls pass, the third fails and later ones pass again.
bool fault_hit(Fault call) {
    int& c = state().faults.countdown[int(call)];
    if (c < 0) return false;
    if (c > 0) {
        --c;
        return false;
    }
    c = -1;
    return true;
}

bool inside_root(const std::string& real, const std::string& root) {
    if (root == "/") return true;
    // The character after the root must be a slash, or a sibling sharing the prefix would pass:
    // with root /a/b, /a/b/c is inside but /a/bc is not.
    return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                            real[root.size()] == '/');
}

bool look_at(const std::string& host, struct stat* st) {
    DosState& s = state();
    if (!s.listings_held) return ::stat(host.c_str(), st) == 0;
    auto [it, fresh] = s.held_looks.try_emplace(host);
    // While listings are held, each path is asked of the host once and later calls get the kept
    // answer, a failed look included. A change on disk therefore stays unseen until release_held.
    if (fresh) it->second.found = ::stat(host.c_str(), &it->second.st) == 0;
    *st = it->second.st;
    return it->second.found;
}

// Lets a caller that already has a stat result spare look_at a host call; it does nothing unless
// listings are held.
void remember_look(const std::string& host, const struct stat& st) {
    DosState& s = state();
    if (s.listings_held) s.held_looks[host] = DosState::Look{true, st};
}

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_directory(const std::string& host) {
    struct stat st;
    return look_at(host, &st) && S_ISDIR(st.st_mode);
}

bool make_directories(const std::string& path) {
    // An empty path fails; an existing directory is success and ends the recursion.
    if (path.empty() || is_directory(path)) return !path.empty();
    size_t slash = path.rfind('/');
    // Parents are made first. A slash at position 0 is the host root, which needs no making.
    if (slash != std::string::npos && slash > 0 && !make_directories(path.substr(0, slash)))
        return false;
    // EEXIST counts as success, since another process may have made the directory in between.
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::string canonical(const std::string& path) {
    // realpath resolves links and allocates the result, which must be freed here. Failure becomes
    // an empty string, which init treats as a drive that cannot be used.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string out = real;
    std::free(real);
    return out;
}

// Copies a data file into the home under a fresh name of its own, flushed, and puts it in
// place only when complete and only if the name is still free: an interrupted or concurrent
// start never leaves a short file, and nothing already in the home (a file or a link of the
// user's) is written through, emptied or replaced.
bool copy_host_file(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string temp;
    int out = create_temp_beside(to, 0666, &temp);
    bool ok = out >= 0;
    char buffer[8192];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read broken off by a signal is tried again; only a return of 0 ends the copy as
        // complete.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = write_all(out, buffer, size_t(n));
    }
    ::close(in);
    if (out < 0) return false;
    // The bytes must reach the disk before the file gets its final name. A failing close also
    // counts as a failed copy, since some file systems report write errors only then.
    if (ok && ::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    if (ok) return place_new_file(temp, to);
    ::unlink(temp.c_str());
    return false;
}

const char* const SEEDED_FILES[] = {"VIRDA.DEV", "SYSTEM08.FNT", "SYSTEM16.FNT"};

void seed_home(const std::string& home, const std::string& data_dir) {
    if (data_dir.empty()) return;
    for (const char* name : SEEDED_FILES) {
        std::vector<DirName> storage;
        const std::vector<DirName>* names = list_directory(home, home, storage);
        // A file already present under this DOS name is left alone, so the user's own version
        // survives later starts.
        if (names && find_name(*names, name)) continue;
        std::string from = data_dir + "/" + name;
        struct stat st;
        if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        copy_host_file(from, home + "/" + name);
    }
}

// True when the running program lies in a CMake build folder (a CMakeCache.txt in its
// directory or one above it).
bool running_from_build_tree() {
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return false;
    // readlink writes no terminating zero, so the length it returns marks the end.
    std::string dir(exe, size_t(n));
    for (;;) {
        size_t slash = dir.rfind('/');
        if (slash == std::string::npos) return false;
        // Climbs one directory per round. From /b/src/app it tries /b/src, then /b, then the host
        // root as an empty string, after which it gives up.
        dir.erase(slash);
        struct stat st;
        if (::stat((dir + "/CMakeCache.txt").c_str(), &st) == 0) return true;
        if (dir.empty()) return false;
    }
}

// VIRDA_DATA_DIR when set; else the build tree's data folder; else the installed one, found
// from where the program lies (bin/../share/virda), so an install anywhere finds its files.
std::string data_folder() {
    if (const char* data = dos::getenv("VIRDA_DATA_DIR"); data && *data) return data;
    if (running_from_build_tree() && *VIRDA_DATA_BUILD_DIR) return VIRDA_DATA_BUILD_DIR;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string dir(exe, size_t(n));
    dir.erase(dir.rfind('/'));
    return dir + "/" + VIRDA_DATA_RELATIVE_DIR;
}

// Joins names with backslashes, without a drive letter or a leading separator; a drive's root
// gives an empty string.
std::string join_dos(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += '\\';
        out += p;
    }
    return out;
}

}  // namespace

// Works in two passes: the first turns the text into a list of upper-case 8.3 names, the second
// matches them against host directories. A missing directory on the way gives ERR_PATH_NOT_FOUND,
// while a missing last name gives ERR_FILE_NOT_FOUND, or success with exists false under
// PathUse::maybe_new. Callers rely on that difference.
int resolve(const char* dos_path, PathUse use, Resolved& out) {
    DosState& s = state();
    out = Resolved{};
    if (!dos_path) return ERR_PATH_NOT_FOUND;
    const char* p = dos_path;
    int drive = s.current_drive;
    if (p[0] && p[1] == ':') {
        char letter = p[0];
        if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') return ERR_PATH_NOT_FOUND;
        drive = letter - 'A';
        p += 2;
    }
    if (drive < 0 || drive >= DRIVE_COUNT || !s.drives[drive].present) return ERR_PATH_NOT_FOUND;
    const Drive& d = s.drives[drive];
    out.drive = drive;
    // A leading separator starts at the root; otherwise the path continues from the cwd of the
    // named drive, which need not be the current one. With a cwd of A\B, "..\C" becomes A\C.
    if (is_separator(*p)) {
        ++p;
    } else {
        out.parts = d.cwd;
    }
    // Split into names: "." stays, ".." climbs but never above the root.
    while (*p) {
        const char* start = p;
        while (*p && !is_separator(*p)) ++p;
        std::string name(start, size_t(p - start));
        if (*p) ++p;
        // Doubled and trailing separators yield empty names, so "A\\B\" means the same as "A\B".
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (out.parts.empty()) return ERR_PATH_NOT_FOUND;
            out.parts.pop_back();
            continue;
        }
        std::string up;
        if (!fits_8_3(name, &up)) return ERR_PATH_NOT_FOUND;
        out.parts.push_back(up);
    }

    std::string host = d.root;
    // The root has no name in a parent listing, so it is answered here, with itself as parent and
    // host_name left empty.
    if (out.parts.empty()) {
        if (!is_directory(host)) return ERR_PATH_NOT_FOUND;
        out.parent_host = host;
        out.host = host;
        out.exists = true;
        return OK;
    }
    std::vector<DirName> storage;
    for (size_t i = 0; i < out.parts.size(); ++i) {
        bool last = i + 1 == out.parts.size();
        const std::vector<DirName>* names = list_directory(host, d.root, storage);
        if (!names) return ERR_PATH_NOT_FOUND;
        const DirName* entry = find_name(*names, out.parts[i]);
        if (!last) {
            // An entry marked outside ends the walk, so a path cannot continue through it beyond
            // the drive's root.
            if (!entry || entry->outside) return ERR_PATH_NOT_FOUND;
            host += "/" + entry->host;
            if (!is_directory(host)) return ERR_PATH_NOT_FOUND;
            continue;
        }
        out.parent_host = host;
        if (entry) {
            // As the last name, such an entry gives access denied, which callers can tell from a
            // missing file.
            if (entry->outside) return ERR_ACCESS_DENIED;
            out.exists = true;
            out.host_name = entry->host;
        } else {
            if (use == PathUse::existing) return ERR_FILE_NOT_FOUND;
            out.host_name = out.parts[i];  // files made through DOS get upper-case names
        }
        out.host = host + "/" + out.host_name;
    }
    return OK;
}

int resolve_pattern(const char* dos_path, Resolved& dir, std::string& pattern) {
    if (!dos_path) return ERR_PATH_NOT_FOUND;
    std::string path = dos_path;
    size_t cut = path.find_last_of("\\/");
    size_t prefix = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
    // Splits after the last separator, or after the drive prefix if there is none. "C:*.TXT" gives
    // "C:" and "*.TXT"; "C:\DIR\*.TXT" gives "C:\DIR\" and "*.TXT".
    if (cut == std::string::npos || cut < prefix)
        cut = prefix;
    else
        ++cut;
    pattern = path.substr(cut);
    path.erase(cut);
    if (pattern.empty()) pattern = "*.*";
    // "." and ".." are whole names and skip the limit of one dot that holds for other patterns.
    if (pattern != "." && pattern != "..") {
        size_t dots = 0;
        for (char c : pattern) {
            if (c == '.')
                ++dots;
            else if (!valid_name_char(static_cast<unsigned char>(c), true))
                return ERR_PATH_NOT_FOUND;
        }
        if (dots > 1) return ERR_PATH_NOT_FOUND;
    }
    // The directory part may be empty, which resolve takes as the current directory.
    int err = resolve(path.c_str(), PathUse::existing, dir);
    if (err == ERR_FILE_NOT_FOUND) return ERR_PATH_NOT_FOUND;
    if (err) return err;
    if (!is_directory(dir.host)) return ERR_PATH_NOT_FOUND;
    return OK;
}

}  // namespace detail

using namespace detail;

DriveSetup setup_from_environment() {
    DriveSetup setup;
    if (const char* list = dos::getenv("VIRDA_DRIVES"); list && *list) {
        for (const std::string& item : platform::setting_items(list, ';', false)) {
            // An item needs a letter, "=" and at least one character of path, as in "D=/x"; others
            // are skipped.
            if (item.size() < 3 || item[1] != '=') continue;
            char letter = item[0];
            if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
            // Z is kept for the home. If a letter appears twice, the later item wins.
            if (letter < 'A' || letter > 'Z' || letter == 'Z') continue;
            setup.drives[letter] = item.substr(2);
        }
    }
    // With no usable item, the host's working directory becomes drive C.
    if (setup.drives.empty()) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) setup.drives['C'] = cwd;
    }
    if (const char* home = dos::getenv("VIRDA_HOME"); home && *home) {
        setup.home = home;
    } else if (const char* xdg = dos::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        setup.home = std::string(xdg) + "/virda";
    } else {
        const char* user_home = dos::getenv("HOME");
        if (!user_home || !*user_home) {
            // Without HOME, the user's entry in the password database gives the directory, and
            // /tmp stands in when there is no entry.
            const passwd* pw = getpwuid(getuid());
            user_home = pw ? pw->pw_dir : "/tmp";
        }
        setup.home = std::string(user_home) + "/.config/virda";
    }
    setup.data_dir = data_folder();
    return setup;
}

// Returns false if a drive or the home could not be set up, yet keeps those that could, so a false
// result may still leave working drives.
bool init(const DriveSetup& setup) {
    DosState& s = state();
    s.reset();
    bool ok = true;
    for (const auto& [letter_in, path] : setup.drives) {
        char letter = letter_in;
        if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') continue;
        // Roots are stored with links resolved, so later comparisons work on real paths.
        std::string root = canonical(path);
        if (root.empty() || !is_directory(root)) {
            ok = false;
            continue;
        }
        s.drives[letter - 'A'].present = true;
        s.drives[letter - 'A'].root = root;
    }
    // The home comes after the other drives and so takes over Z even if the setup names that
    // letter.
    if (!setup.home.empty()) {
        if (make_directories(setup.home)) {
            std::string root = canonical(setup.home);
            seed_home(root, setup.data_dir);
            s.drives['Z' - 'A'].present = true;
            s.drives['Z' - 'A'].root = root;
        } else {
            ok = false;
        }
    }
    // -1 means none chosen yet: C is preferred, then the lowest letter present. If there is no
    // drive at all, the index goes back to 2 and resolve refuses paths because that drive is not
    // present.
    s.current_drive = -1;
    if (s.drives[2].present) s.current_drive = 2;
    for (int d = 0; d < DRIVE_COUNT && s.current_drive < 0; ++d)
        if (s.drives[d].present) s.current_drive = d;
    if (s.current_drive < 0) {
        s.current_drive = 2;
        ok = false;
    }
    return ok;
}

// The last name need not exist, but its directories must. host_path is left untouched on failure.
bool to_host_path(const char* dos_path, std::string& host_path) {
    Resolved r;
    if (resolve(dos_path, PathUse::maybe_new, r) != OK) return false;
    host_path = r.host;
    return true;
}

int get_drive() {
    return state().current_drive;
}

// The return value is the same whether or not the drive was accepted; get_drive tells if the
// change took place.
int set_drive(int drive) {
    if (drive_exists(drive)) state().current_drive = drive;
    return DRIVE_COUNT;
}

bool drive_exists(int drive) {
    return drive >= 0 && drive < DRIVE_COUNT && state().drives[drive].present;
}

// Changes the cwd of the path's drive and leaves the current drive alone: "D:\X" given while on C
// only moves D.
int chdir(const char* path) {
    Resolved r;
    int err = resolve(path, PathUse::existing, r);
    if (err) return ERR_PATH_NOT_FOUND;
    if (!is_directory(r.host)) return ERR_PATH_NOT_FOUND;
    // Keeping the stored path below MAX_DIR_PATH ensures getcurdir can later hand it out.
    if (join_dos(r.parts).size() >= MAX_DIR_PATH) return ERR_PATH_NOT_FOUND;
    state().drives[r.drive].cwd = r.parts;
    return OK;
}

// Gives the directory without drive letter or leading backslash, so a root yields an empty string.
// No size is passed in: the buffer must have room for MAX_DIR_PATH bytes, including the
// terminating zero.
int getcurdir(int drive, char* buffer) {
    int d = drive == 0 ? state().current_drive : drive - 1;
    if (!drive_exists(d)) return ERR_INVALID_DRIVE;
    if (!buffer) return ERR_FUNCTION;
    std::string dir = join_dos(state().drives[d].cwd);
    if (dir.size() >= MAX_DIR_PATH) return ERR_PATH_NOT_FOUND;
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return OK;
}

char* getcwd(char* buffer, int size) {
    int d = state().current_drive;
    if (!buffer || !drive_exists(d)) return nullptr;
    std::string text = std::string(1, char('A' + d)) + ":\\" + join_dos(state().drives[d].cwd);
    // size counts the terminating zero: "C:\DIR" has 6 characters and needs 7. A buffer too small
    // is left unwritten.
    if (int(text.size()) + 1 > size) return nullptr;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

// after is the number of calls that still succeed before one fails; a negative value is taken as
// 0, so the next call fails.
void inject_fault(Fault call, int after) {
    state().faults.countdown[int(call)] = after < 0 ? 0 : after;
}

// write cuts its count to this room and then takes off what it wrote, so the limit runs over
// several calls and all handles. A negative value means no limit.
void set_handle_write_room(long bytes) {
    state().faults.write_room = bytes;
}

void clear_faults() {
    state().faults = Faults{};
}

}  // namespace virda::dos

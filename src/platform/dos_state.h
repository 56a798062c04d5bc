#pragma once
// State and helpers shared by the pieces of the DOS services (drive table, names, search,
// handles, streams). Private to src/platform/dos*.cpp.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos.h"

namespace virda::dos::detail {

constexpr int DRIVE_COUNT = 26;
constexpr int MAX_HANDLES = 20;  // like FILES=20; 0-4 are the standard devices
constexpr int FIRST_FILE_HANDLE = 5;
constexpr int MAX_SEARCHES = 16;     // abandoned searches beyond this reuse the oldest slot
constexpr size_t MAX_DIR_PATH = 64;  // DOS limit on a current directory

struct Drive {
    bool present = false;
    std::string root;              // canonical host directory, no trailing '/'
    std::vector<std::string> cwd;  // DOS names from the root down
};

struct Handle {
    bool used = false;
    int fd = -1;
    int access = 0;  // ACCESS_*
    // The DOS file position, kept here: a seek only records it and reads and writes go to
    // it (pread, pwrite), so a seek costs no host call. The host descriptor's own offset
    // is never used.
    long position = 0;
    bool time_set = false;  // a date/time given by set_file_time, kept at close
    uint16_t date = 0, time = 0;
};

// One directory entry as DOS sees it.
enum class EntryKind : uint8_t { unknown, file, directory };
struct DirName {
    std::string host;      // name on the host
    std::string dos;       // 8.3, upper case (the alias when the host name does not fit)
    bool outside = false;  // a link leading out of the drive: never reachable
    // What the listing itself said the entry is (a link or a file system that does not say:
    // unknown), so a search can pass over what its mask leaves out without looking at it.
    EntryKind kind = EntryKind::unknown;
};

struct FoundEntry {
    std::string name;
    uint8_t attrib = 0;
    uint16_t date = 0, time = 0;
    uint32_t size = 0;
};

struct Search {
    bool used = false;
    uint32_t serial = 0;  // also stored in FindData.reserved, to spot a reused slot
    uint64_t last_use = 0;
    std::vector<FoundEntry> results;
    size_t next = 0;
};

struct Faults {
    int countdown[int(Fault::count)];  // -1: none; else the successful calls still allowed
    long write_room = -1;
    Faults() {
        for (int& c : countdown) c = -1;
    }
};
// True when a test has made this call fail now (and uses the fault up).
bool fault_hit(Fault call);

struct DosState {
    Faults faults;
    Drive drives[DRIVE_COUNT];
    int current_drive = 2;  // C:
    Handle handles[MAX_HANDLES];
    Search searches[MAX_SEARCHES];
    uint32_t next_serial = 1;
    uint64_t use_clock = 0;
    // While a scan holds them, each directory's listing is read once (by its drive root and
    // host directory), and each host path is looked at once (a directory's date serves its
    // parent's search, its own "." and ".." and the lookups of paths through it).
    bool listings_held = false;
    std::map<std::string, std::vector<DirName>> held_listings;
    struct Look {
        bool found = false;
        struct stat st {};
    };
    std::unordered_map<std::string, Look> held_looks;
    // The directory read last while listings are held, kept open: the searches of it that
    // follow look at its entries through it instead of opening it again.
    DIR* held_dir = nullptr;
    std::string held_dir_path;
    void release_held();  // forgets the held listings, looks and directory
    void reset();         // closes every handle, forgets drives and searches
};
DosState& state();

// A DOS path taken apart and found on the host.
struct Resolved {
    int drive = 0;                   // 0 = A:
    std::vector<std::string> parts;  // DOS names from the root (upper case)
    std::string parent_host;         // host directory holding the last part (or the root)
    std::string host;                // host path of the whole path
    std::string host_name;           // host name of the last part (empty for the root)
    bool exists = false;             // the last part exists on the host
};
enum class PathUse { existing, maybe_new };
// Resolves a DOS path. Every directory above the last part must exist; the last part must
// exist for PathUse::existing. Returns OK, ERR_PATH_NOT_FOUND, ERR_FILE_NOT_FOUND,
// ERR_ACCESS_DENIED (a link out of the drive) or ERR_INVALID_DRIVE.
int resolve(const char* dos_path, PathUse use, Resolved& out);
// Drive and DOS directory of a path with a last part that may hold wildcards.
int resolve_pattern(const char* dos_path, Resolved& dir, std::string& pattern);
bool inside_root(const std::string& real, const std::string& root);
// stat of a host path, links followed; while listings are held each path is looked at once.
bool look_at(const std::string& host, struct stat* st);
// What a look at `host` found some other way (relative to its directory), kept for look_at
// while listings are held.
void remember_look(const std::string& host, const struct stat& st);

// Names (dos_names.cpp).
bool valid_name_char(unsigned char c, bool wildcards);
// True when `name` is a valid DOS 8.3 name (any case); `upper` gets it upper-cased.
bool fits_8_3(const std::string& name, std::string* upper);
// Every entry of a host directory with its DOS name, sorted by DOS name; "." and ".." left
// out; null when the directory cannot be read. The root is needed to tell links that leave
// the drive. While listings are held (hold_listings), a directory's listing is read from the
// host once and the held one is returned; otherwise the listing is read into `storage`.
const std::vector<DirName>* list_directory(const std::string& host_dir, const std::string& root,
                                           std::vector<DirName>& storage);
// A descriptor of host directory `host_dir` when it is the one held open (see
// DosState::held_dir), else -1.
int held_directory_fd(const std::string& host_dir);
// The same, always from the host.
bool read_directory(const std::string& host_dir, const std::string& root,
                    std::vector<DirName>& out);
// The entry of one host name of a directory, with the DOS name read_directory gives it,
// naming no more of the other entries than decide that name. False when there is no such
// entry (or the directory cannot be read).
bool read_one_name(const std::string& host_dir, const std::string& root,
                   const std::string& host_name, DirName& out);
// The entry whose DOS name equals `dos_name` (upper case), or null.
const DirName* find_name(const std::vector<DirName>& names, const std::string& dos_name);
// DOS-style wildcard match of an 8.3 name against a pattern ("*.DWG", "A?C.*").
bool match_pattern(const std::string& pattern, const std::string& name);

// Dates (dos_time_env.cpp).
void pack_host_time(int64_t seconds, uint16_t* date, uint16_t* time);
int64_t unpack_host_time(uint16_t date, uint16_t time);
uint8_t host_attributes(const std::string& host_name, unsigned mode);

// Handles (dos_handles.cpp).
enum OpenFlags { OPEN_EXISTING = 0, OPEN_CREATE = 1, OPEN_TRUNCATE = 2, OPEN_NEW = 4 };
int open_file(const char* path, int mode, int flags, uint8_t attributes, int* handle);
void close_all_streams();
Handle* handle_record(int handle);

// Failures (dos_replace.cpp): keeps the DOS error and the host's reason for last_error().
int failed(int err, const char* reason);
// The reason for a failed host call, from errno.
const char* reason_from_errno(int e);
// Of want bytes, how many the tests' write room (set_write_room) lets out now, counted off;
// all of them without a limit.
size_t take_write_room(size_t want);
// Writes all bytes; false on a short or failed write (errno says why).
bool write_all(int fd, const void* data, size_t size);
// Creates a fresh file beside `path` (same directory, never through a link) for a whole
// file to be written under; -1 on failure, else the descriptor, its name in *temp.
int create_temp_beside(const std::string& path, unsigned mode, std::string* temp);
// Makes a finished temporary file `path`, never replacing a file of that name (which keeps
// it, and the temporary is dropped). False when the file could not be put there.
bool place_new_file(const std::string& temp, const std::string& path);

}  // namespace virda::dos::detail

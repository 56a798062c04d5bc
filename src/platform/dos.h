#pragma once
// DOS file services over the host file system. Paths are DOS paths ("C:\ACAD\HOUSE.DWG",
// "HOUSE.DWG", "..\X"); a drive table maps letters to host directories and no DOS path
// reaches outside its drive's root. Names are 8.3, upper case; host names that do not fit
// get a stable "~N" alias; lookups ignore case. Results follow DOS: an error code (0 = none).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/dos_limits.h"

namespace virda::dos {

enum Error : int {
    OK = 0,
    ERR_FUNCTION = 1,
    ERR_FILE_NOT_FOUND = 2,
    ERR_PATH_NOT_FOUND = 3,
    ERR_TOO_MANY_OPEN = 4,
    ERR_ACCESS_DENIED = 5,
    ERR_INVALID_HANDLE = 6,
    ERR_INVALID_DRIVE = 15,
    ERR_CURRENT_DIRECTORY = 16,
    ERR_NOT_SAME_DEVICE = 17,
    ERR_NO_MORE_FILES = 18,
    ERR_SHARING = 32,
    ERR_FILE_EXISTS = 80,
};

// File attributes.
constexpr uint8_t ATTR_READONLY = 0x01, ATTR_HIDDEN = 0x02, ATTR_SYSTEM = 0x04, ATTR_VOLUME = 0x08,
                  ATTR_DIRECTORY = 0x10, ATTR_ARCHIVE = 0x20;

// Open mode byte: access in bits 0-2, sharing in bits 4-6 (DOS 3.0).
constexpr int ACCESS_READ = 0x00, ACCESS_WRITE = 0x01, ACCESS_READ_WRITE = 0x02;
constexpr int SHARE_COMPAT = 0x00, SHARE_DENY_ALL = 0x10, SHARE_DENY_WRITE = 0x20,
              SHARE_DENY_READ = 0x30, SHARE_DENY_NONE = 0x40;

// ---- Set-up --------------------------------------------------------------------------

struct DriveSetup {
    std::map<char, std::string> drives;  // 'C' -> "/home/me/drawings"; Z is added from home
    std::string home;                    // host directory of drive Z:
    std::string data_dir;                // where VIRDA.DEV and the fonts are seeded from
};
// From the environment: VIRDA_DRIVES ("C=/a;D=/b"; default C: = the current directory),
// VIRDA_HOME (default $XDG_CONFIG_HOME/virda, else ~/.config/virda), and the data folder
// (VIRDA_DATA_DIR when set; else the build tree's data folder when the program runs from a
// CMake build folder, one with a CMakeCache.txt at or above the executable; else the
// installed one).
DriveSetup setup_from_environment();
// Installs the drive table, creates Z: and seeds it with missing data files, makes C: (or
// the first drive) current with its root as current directory. Closes every open file.
// Returns false when a drive's directory does not exist (that drive is left out).
bool init(const DriveSetup& setup);

// Host path a DOS path stands for (for diagnostics and tests); false when it is outside
// every drive or names a missing drive.
bool to_host_path(const char* dos_path, std::string& host_path);

// Host names as a Linux user types them. host_path_of_name: the canonical host path of the
// existing file or directory `name` names, relative to the host's current directory or
// absolute, each name in any case or as its DOS alias; "" when there is none.
// dos_path_of_host_path: the DOS path of such a canonical path: on the drive whose root
// holds it (C: first); otherwise on a further drive, added for the run, whose root is the
// file's directory (or the directory itself). "" when no drive letter is free.
std::string host_path_of_name(const std::string& name);
std::string dos_path_of_host_path(const std::string& real);

// ---- Drives and directories -------------------------------------------------------------

int get_drive();               // current drive, 0 = A:
int set_drive(int drive);      // returns the number of drive letters (26)
bool drive_exists(int drive);  // 0 = A:
int chdir(const char* path);   // may name another drive: sets that drive's directory
// DOS function 47h: directory of a drive (0 = current, 1 = A:) without drive and without
// the leading backslash ("" at the root), at most 64 characters.
int getcurdir(int drive, char* buffer);
// C library form: "C:\ACAD" or "C:\". Returns buffer, or null when it does not fit.
char* getcwd(char* buffer, int size);
int mkdir(const char* path);
int rmdir(const char* path);
int remove(const char* path);
int rename(const char* old_path, const char* new_path);
// Puts a finished file in the place of another in one step: old_path takes the name
// new_path, replacing the file there (a file only: never a folder, a file another program
// holds or a read-only one). Without a file at new_path it is rename. Both on one drive.
int replace(const char* old_path, const char* new_path);
int get_attributes(const char* path, uint8_t* attributes);

struct DiskFree {
    uint16_t available_clusters, total_clusters, bytes_per_sector, sectors_per_cluster;
};
// Free space of a drive (0 = current, 1 = A:), from statvfs, scaled into 16-bit cluster
// counts the way a large DOS disk reports itself.
int disk_free(int drive, DiskFree* out);
// The same figures from a disk's size in bytes: 512-byte sectors, a power of two of them per
// cluster (at most 64) and at most 65535 clusters, so a disk above about 2 GB is reported as
// 2 GB and the product of the three never overflows a signed 32-bit number.
void scale_disk_free(uint64_t total_bytes, uint64_t free_bytes, DiskFree* out);

// Find first / next. `reserved` holds the search; a search that ends (ERR_NO_MORE_FILES)
// releases it. Normal files always match; hidden, system, directory and volume entries only
// when their bit is in the mask. "." and ".." are returned for directories other than roots.
struct FindData {
    uint8_t reserved[21];
    uint8_t attrib;
    uint16_t time, date;  // DOS packed
    uint32_t size;
    char name[NAME_SIZE];  // 8.3, upper case, NUL-terminated
};
int findfirst(const char* pattern, uint8_t attributes, FindData* data);
// The same search keeping only the entries that also have every bit of `required` (as the
// long-name search's must-match attributes do): a directories-only search asks for
// ATTR_DIRECTORY in both. The entries come in the order the plain search returns them.
int findfirst(const char* pattern, uint8_t attributes, uint8_t required, FindData* data);
int findnext(FindData* data);
// What a search of DOS directory `dos_dir` with `attributes` returns for the one host entry
// named `host_name` (its DOS name, which may be an alias), found without naming the rest of
// the directory: for a tool handed a host file. `reserved` holds no search. ERR_FILE_NOT_FOUND
// when the search would not return it, ERR_PATH_NOT_FOUND without such a directory.
int find_host_entry(const char* dos_dir, const std::string& host_name, uint8_t attributes,
                    FindData* data);
// While held, every directory's listing is read from the host once and reused by the
// searches and path lookups that follow: for a scan of a whole tree, which writes nothing
// meanwhile. Releasing forgets the listings.
void hold_listings(bool on);

// ---- Handles -------------------------------------------------------------------------

// Open an existing file. An exclusive sharing mode (deny all, or compat) takes a
// non-blocking lock, so a second process (or a second open here) is refused with
// ERR_SHARING; deny-write takes a shared lock.
int open(const char* path, int mode, int* handle);
// Create or truncate, read-write; attributes ATTR_READONLY makes the host file read-only.
int create(const char* path, uint8_t attributes, int* handle);
// Create a file that is not there yet (DOS function 5Bh): ERR_FILE_EXISTS when the name is
// taken, whatever it names.
int create_new(const char* path, int* handle);
int read(int handle, void* buffer, unsigned count, unsigned* done);
int write(int handle, const void* buffer, unsigned count, unsigned* done);
int lseek(int handle, long offset, int whence, long* position);  // whence 0 set, 1 cur, 2 end
int close(int handle);
int get_file_time(int handle, uint16_t* date, uint16_t* time);
int set_file_time(int handle, uint16_t date, uint16_t time);
int open_file_count();  // tests

// The DOS error of the last open, create or replace that failed (the C library's
// _doserrno), and the host's reason for it in a few words ("in use by another program").
int last_error();
const char* last_error_reason();

// Writes a whole file under a fresh name beside it and renames that over the old file only
// once every byte is written and flushed, so a full disk or a crash leaves the old file
// whole. Refused like create: a file another program holds (ERR_SHARING), a read-only file,
// a folder, a link out of the drive (ERR_ACCESS_DENIED). A link inside the drive has the
// file it names replaced. The old file's permissions are kept.
int replace_file(const char* path, const void* data, unsigned size);
// Tests: the writes of replace_file, of the home's seeding and of open files fail as on a
// full disk once this many more bytes have gone out (negative: no limit, the default).
void set_write_room(long bytes);

// ---- Failures for tests ----------------------------------------------------------------

// Tests make DOS calls fail as a refusing DOS or a full disk would. Nothing is injected
// unless a test asks; init() clears every fault.
enum class Fault { open, create, read, close, remove, rename, mkdir, rmdir, count };
// The call of that kind after `after` more successful ones fails once with
// ERR_ACCESS_DENIED (a close still releases its handle). Open counts opens of existing
// files; create counts create and create_new; rename counts rename and replace.
void inject_fault(Fault call, int after = 0);
// Writes through handles stop as on a full disk (fewer bytes written than asked) once this
// many more bytes have gone out; negative: no limit.
void set_handle_write_room(long bytes);
void clear_faults();

// ---- Streams (the C library of the platform) --------------------------------------------

// A buffered stream on a handle. mode: "r", "w", "a", optionally "+", then "b" (binary) or
// "t"/nothing (text: "\n" written as CR LF, CR LF read as "\n", Ctrl-Z ends input).
struct Stream;
Stream* fopen(const char* path, const char* mode, int share);
int fclose(Stream* stream);
size_t fread(void* buffer, size_t size, size_t count, Stream* stream);
size_t fwrite(const void* buffer, size_t size, size_t count, Stream* stream);
int fseek(Stream* stream, long offset, int whence);
long ftell(Stream* stream);
int fgetc(Stream* stream);  // -1 at end
int fputc(int c, Stream* stream);
int fputs(const char* text, Stream* stream);
char* fgets(char* buffer, int size, Stream* stream);
int fprintf(Stream* stream, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(Stream* stream, const char* fmt, va_list ap);
int fflush(Stream* stream);
int feof(Stream* stream);
int ferror(Stream* stream);
int fileno(Stream* stream);  // the DOS handle

// ---- Dates and environment --------------------------------------------------------------

uint16_t pack_date(int year, int month, int day);
uint16_t pack_time(int hour, int minute, int second);
void unpack_date(uint16_t date, int* year, int* month, int* day);
void unpack_time(uint16_t time, int* hour, int* minute, int* second);
void get_date(int* year, int* month, int* day, int* weekday);
void get_time(int* hour, int* minute, int* second, int* hundredths);

// The environment the program sees (the host's, read once; tests may change it).
const char* getenv(const char* name);
void setenv(const char* name, const char* value);  // null value removes

}  // namespace virda::dos

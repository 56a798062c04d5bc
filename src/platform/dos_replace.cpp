// Whole files written safely: under a fresh name first, put in place only when complete and
// flushed, never through a link; and the reason for the last failed open.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/dos_state.h"

namespace virda::dos {

namespace detail {

namespace {

// The DOS code and the host's reason are stored together by failed(), so last_error() and
// last_error_reason() describe the same failure. replace_file does not clear them when it
// succeeds.
struct Failure {
    int error = OK;
    std::string reason;
};
Failure last_failure;
// Bytes that may still be written, counted down by take_write_room and write_all alike; negative
// means no limit.
long write_room = -1;

// "/d/a.txt" gives "/d", "/a.txt" gives "/", and a bare "a.txt" gives ".".
std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory entry itself must reach the disk too, or a crash can lose the rename.
void flush_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Hands err back so a caller can record and return in one statement; a null reason is kept as an
// empty string.
int failed(int err, const char* reason) {
    last_failure.error = err;
    last_failure.reason = reason ? reason : "";
    return err;
}

const char* reason_from_errno(int e) {
    switch (e) {
        case ENOENT:
            return "not found";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EROFS:
            return "on a read-only file system";
        case ELOOP:
            return "a link";
        case EISDIR:
            return "a folder";
        default:
            return std::strerror(e);
    }
}

// With room for 10 bytes, a want of 16 gets 10 and the next call gets 0. The room is used up here,
// whatever the caller then manages to write.
size_t take_write_room(size_t want) {
    if (write_room < 0) return want;
    const size_t allowed = std::min(want, size_t(write_room));
    write_room -= long(allowed);
    return allowed;
}

// Bytes written before a failure stay in the file: with room for 10, a 16-byte write puts out 10
// and then fails with ENOSPC. The caller has to discard the partial file.
bool write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        size_t chunk = size;
        if (write_room >= 0) {
            if (write_room == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, size_t(write_room));
        }
        ssize_t n = ::write(fd, p, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the caller's reason.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        if (write_room >= 0) write_room -= n;
        p += n;
        size -= size_t(n);
    }
    return true;
}

int create_temp_beside(const std::string& path, unsigned mode, std::string* temp) {
    static std::mt19937 random{std::random_device{}()};
    std::string dir = directory_of(path);
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name.
    std::string base = path.substr(path.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", unsigned(random()));
        *temp = dir + "/." + base + "." + suffix;
        // Exclusive and without following: whatever already has the name is left alone.
        int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a taken name is worth another random suffix; any other error goes straight back
        // with errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool place_new_file(const std::string& temp, const std::string& path) {
    bool ok = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link refuses an existing name too.
        ok = ::link(temp.c_str(), path.c_str()) == 0;
        ::unlink(temp.c_str());
    } else if (!ok) {
        ::unlink(temp.c_str());
    }
    if (ok) flush_directory(directory_of(path));
    return ok;
}

}  // namespace detail

using namespace detail;

// A negative value lifts the limit; 0 makes the next non-empty write_all fail.
void set_write_room(long bytes) {
    write_room = bytes;
}

int last_error() {
    return last_failure.error;
}
// The pointer lasts only until the next failed() changes the string.
const char* last_error_reason() {
    return last_failure.reason.c_str();
}

// The old file stays untouched until the rename, so a failure at any earlier step leaves its
// contents as they were.
int replace_file(const char* path, const void* data, unsigned size) {
    Resolved r;
    int err = resolve(path, PathUse::maybe_new, r);
    if (err == ERR_ACCESS_DENIED) return failed(err, "a link leading out of its drive");
    if (err) return failed(err, "not found");
    // No parts means the path is the root of a drive.
    if (r.parts.empty()) return failed(ERR_ACCESS_DENIED, "a folder");

    std::string target = r.host;
    unsigned mode = 0666;
    int old_fd = -1;  // the old file, locked while it is replaced
    if (r.exists) {
        char* real = realpath(r.host.c_str(), nullptr);  // a link inside the drive: its file
        if (!real) return failed(ERR_FILE_NOT_FOUND, reason_from_errno(errno));
        // Renaming over the link itself would replace the link and leave its file unchanged.
        target = real;
        std::free(real);
        old_fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (old_fd < 0) return failed(ERR_ACCESS_DENIED, reason_from_errno(errno));
        if (::fstat(old_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(old_fd);
            return failed(ERR_ACCESS_DENIED, "not a file");
        }
        // A rename needs write permission on the directory only, so a read-only file has to be
        // refused here.
        if (!(st.st_mode & S_IWUSR)) {
            ::close(old_fd);
            return failed(ERR_ACCESS_DENIED, "read-only");
        }
        if (::flock(old_fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved first because close may change errno.
            int e = errno;
            ::close(old_fd);
            if (e == EWOULDBLOCK) return failed(ERR_SHARING, "in use by another program");
            return failed(ERR_ACCESS_DENIED, reason_from_errno(e));
        }
        mode = st.st_mode & 07777;
    }

    std::string temp;
    int fd = create_temp_beside(target, mode, &temp);
    bool ok = fd >= 0;
    int e = ok ? 0 : errno;
    // The umask cuts the mode given to open (0666 under 022 becomes 0644), so the old file's exact
    // bits are set again.
    if (ok && r.exists && ::fchmod(fd, mode) != 0) ok = false, e = errno;
    if (ok && !write_all(fd, data, size)) ok = false, e = errno;
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false, e = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, e = errno;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, e = errno;
    // Without a descriptor the name in temp may belong to someone else's file, so it is not
    // removed.
    if (!ok && fd >= 0) ::unlink(temp.c_str());
    // Closing drops the lock, so this waits until the rename is over.
    if (old_fd >= 0) ::close(old_fd);
    if (!ok)
        return failed(e == EMFILE || e == ENFILE ? ERR_TOO_MANY_OPEN : ERR_ACCESS_DENIED,
                      reason_from_errno(e));
    flush_directory(directory_of(target));
    return OK;
}

}  // namespace virda::dos

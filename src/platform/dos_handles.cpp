// File handles: open and create with DOS sharing modes, read, write, seek, close, and a
// file's date and time.
//
// Sharing is carried by flock, which belongs to an open file description: a second open
// in this process is refused just as another process is. Deny-all (and compatibility
// mode, which is exclusive as far as other programs go) take LOCK_EX, deny-write takes
// LOCK_SH, deny-none only checks that nobody holds the file exclusively.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos_state.h"

namespace virda::dos {

using namespace detail;

namespace detail {

Handle* handle_record(int handle) {
    if (handle < FIRST_FILE_HANDLE || handle >= MAX_HANDLES) return nullptr;
    Handle& h = state().handles[handle];
    return h.used ? &h : nullptr;
}

namespace {

constexpr long MAX_KEPT_POSITION = 0x7FFFFFFF;

int lock_for_share(int fd, int share) {
    int op;
    switch (share) {
        case SHARE_DENY_WRITE:
            op = LOCK_SH;
            break;
        case SHARE_DENY_NONE:
            op = LOCK_SH;
            break;
        default:
            op = LOCK_EX;
            break;  // compat, deny all, deny read
    }
    while (::flock(fd, op | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? ERR_SHARING : ERR_ACCESS_DENIED;
    }
    if (share == SHARE_DENY_NONE) ::flock(fd, LOCK_UN);  // it only had to be possible
    return OK;
}

int from_errno(int e) {
    switch (e) {
        case ENOENT:
            return ERR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return ERR_TOO_MANY_OPEN;
        default:
            return ERR_ACCESS_DENIED;
    }
}

void apply_time(int fd, uint16_t date, uint16_t time) {
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(unpack_host_time(date, time));
    times[1].tv_nsec = 0;
    ::futimens(fd, times);
}

int open_host_file(const char* path, int mode, int flags, uint8_t attributes, int* handle) {
    if (!handle) return ERR_FUNCTION;
    *handle = -1;
    int access = mode & 0x07, share = mode & 0x70;
    if (access > ACCESS_READ_WRITE || share > SHARE_DENY_NONE) return ERR_FUNCTION;
    DosState& s = state();
    int slot = -1;
    for (int i = FIRST_FILE_HANDLE; i < MAX_HANDLES && slot < 0; ++i)
        if (!s.handles[i].used) slot = i;
    if (slot < 0) return ERR_TOO_MANY_OPEN;
    if (fault_hit((flags & OPEN_CREATE) ? Fault::create : Fault::open))
        return failed(ERR_ACCESS_DENIED, "refused (test)");

    Resolved r;
    int err = resolve(path, (flags & OPEN_CREATE) ? PathUse::maybe_new : PathUse::existing, r);
    if (err == ERR_ACCESS_DENIED) return failed(err, "a link leading out of its drive");
    if (err) return failed(err, "not found");
    if (r.parts.empty()) return failed(ERR_ACCESS_DENIED, "a folder");
    int oflags = O_CLOEXEC | (access == ACCESS_READ    ? O_RDONLY
                              : access == ACCESS_WRITE ? O_WRONLY
                                                       : O_RDWR);
    int fd;
    if (r.exists && (flags & OPEN_NEW)) return failed(ERR_FILE_EXISTS, "already there");
    if (r.exists) {
        struct stat st;
        if (::stat(r.host.c_str(), &st) != 0) return failed(ERR_FILE_NOT_FOUND, "not found");
        if (!S_ISREG(st.st_mode)) return failed(ERR_ACCESS_DENIED, "not a file");
        if (access != ACCESS_READ && !(st.st_mode & S_IWUSR))
            return failed(ERR_ACCESS_DENIED, "read-only");
        fd = ::open(r.host.c_str(), oflags);
    } else {
        fd = ::open(r.host.c_str(), oflags | O_CREAT | O_EXCL,
                    (attributes & ATTR_READONLY) ? 0444 : 0666);
    }
    if (fd < 0) return failed(from_errno(errno), reason_from_errno(errno));
    // Lock before truncating, so a file someone else holds is left whole.
    err = lock_for_share(fd, share);
    if (!err && r.exists && (flags & OPEN_TRUNCATE) && ::ftruncate(fd, 0) != 0)
        err = ERR_ACCESS_DENIED;
    if (err) {
        ::close(fd);
        return failed(err, err == ERR_SHARING ? "in use by another program" : "permission denied");
    }
    Handle& h = s.handles[slot];
    h = Handle{};
    h.used = true;
    h.fd = fd;
    h.access = access;
    *handle = slot;
    return OK;
}

}  // namespace

int open_file(const char* path, int mode, int flags, uint8_t attributes, int* handle) {
    int err = open_host_file(path, mode, flags, attributes, handle);
    if (err == ERR_TOO_MANY_OPEN)
        failed(err, "too many open files");
    else if (err == ERR_FUNCTION)
        failed(err, "invalid open mode");
    return err;
}

}  // namespace detail

int open(const char* path, int mode, int* handle) {
    return open_file(path, mode, OPEN_EXISTING, 0, handle);
}

int create(const char* path, uint8_t attributes, int* handle) {
    return open_file(path, ACCESS_READ_WRITE | SHARE_COMPAT, OPEN_CREATE | OPEN_TRUNCATE,
                     attributes, handle);
}

int create_new(const char* path, int* handle) {
    return open_file(path, ACCESS_READ_WRITE | SHARE_COMPAT, OPEN_CREATE | OPEN_NEW, 0, handle);
}

int read(int handle, void* buffer, unsigned count, unsigned* done) {
    Handle* h = handle_record(handle);
    if (done) *done = 0;
    if (!h) return ERR_INVALID_HANDLE;
    if (h->access == ACCESS_WRITE) return ERR_ACCESS_DENIED;
    if (fault_hit(Fault::read)) return ERR_ACCESS_DENIED;
    unsigned total = 0;
    int err = OK;
    while (total < count) {
        ssize_t n = ::pread(h->fd, static_cast<char*>(buffer) + total, count - total,
                            off_t(h->position) + off_t(total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = ERR_ACCESS_DENIED;
            break;
        }
        if (n == 0) break;
        total += unsigned(n);
    }
    // As a host read would, the bytes that came before a failure move the position too.
    h->position += long(total);
    if (err) return err;
    if (done) *done = total;
    return OK;
}

int write(int handle, const void* buffer, unsigned count, unsigned* done) {
    Handle* h = handle_record(handle);
    if (done) *done = 0;
    if (!h) return ERR_INVALID_HANDLE;
    if (h->access == ACCESS_READ) return ERR_ACCESS_DENIED;
    if (count == 0) {
        // As on DOS, writing nothing cuts the file at the current position.
        return ::ftruncate(h->fd, off_t(h->position)) == 0 ? OK : ERR_ACCESS_DENIED;
    }
    long& room = state().faults.write_room;
    if (room >= 0 && count > unsigned(room)) count = unsigned(room);
    unsigned total = 0;
    count = unsigned(take_write_room(count));  // a test's full disk: fewer bytes written
    int err = OK;
    while (total < count) {
        ssize_t n = ::pwrite(h->fd, static_cast<const char*>(buffer) + total, count - total,
                             off_t(h->position) + off_t(total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A full disk is no error on DOS: the caller sees fewer bytes written.
            if (errno == ENOSPC || errno == EFBIG || total > 0) break;
            err = ERR_ACCESS_DENIED;
            break;
        }
        total += unsigned(n);
    }
    if (err) return err;
    h->position += long(total);
    if (room >= 0) room -= long(total);
    if (done) *done = total;
    return OK;
}

int lseek(int handle, long offset, int whence, long* position) {
    Handle* h = handle_record(handle);
    if (!h) return ERR_INVALID_HANDLE;
    if (whence < 0 || whence > 2) return ERR_FUNCTION;
    long at = 0;
    if (whence == 2) {
        // Only the host knows where the file ends now.
        off_t end = ::lseek(h->fd, off_t(offset), SEEK_END);
        if (end < 0) return ERR_FUNCTION;
        at = long(end);
    } else {
        const long from = whence == 1 ? h->position : 0;
        if (__builtin_add_overflow(from, offset, &at) || at < 0) return ERR_FUNCTION;
        // Every file system takes a place below 2 GiB; past it, the host says whether this
        // one does.
        if (at > MAX_KEPT_POSITION && ::lseek(h->fd, off_t(at), SEEK_SET) < 0) return ERR_FUNCTION;
    }
    h->position = at;
    if (position) *position = at;
    return OK;
}

int close(int handle) {
    Handle* h = handle_record(handle);
    if (!h) return ERR_INVALID_HANDLE;
    // A date set by set_file_time holds however the file was written afterwards.
    if (h->time_set) apply_time(h->fd, h->date, h->time);
    int rc = ::close(h->fd);
    *h = Handle{};
    if (fault_hit(Fault::close)) return ERR_ACCESS_DENIED;
    return rc == 0 ? OK : ERR_ACCESS_DENIED;
}

int get_file_time(int handle, uint16_t* date, uint16_t* time) {
    Handle* h = handle_record(handle);
    if (!h) return ERR_INVALID_HANDLE;
    uint16_t d, t;
    if (h->time_set) {
        d = h->date;
        t = h->time;
    } else {
        struct stat st;
        if (::fstat(h->fd, &st) != 0) return ERR_INVALID_HANDLE;
        pack_host_time(int64_t(st.st_mtime), &d, &t);
    }
    if (date) *date = d;
    if (time) *time = t;
    return OK;
}

int set_file_time(int handle, uint16_t date, uint16_t time) {
    Handle* h = handle_record(handle);
    if (!h) return ERR_INVALID_HANDLE;
    h->time_set = true;
    h->date = date;
    h->time = time;
    apply_time(h->fd, date, time);
    return OK;
}

int open_file_count() {
    int n = 0;
    for (const Handle& h : state().handles) n += h.used ? 1 : 0;
    return n;
}

}  // namespace virda::dos

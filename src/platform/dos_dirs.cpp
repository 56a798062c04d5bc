// Directory and name operations: make and remove directories, delete, rename, attributes,
// disk free space.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_state.h"

namespace virda::dos {

using namespace detail;

namespace {

// Carries out DOS-style directory and name calls on the host file system. The calls that take a
// path first turn it into a host path through resolve, then apply DOS rules the host would not
// enforce, such as sparing a read-only file or a drive's current directory, and only then make the
// host call. replace hands over to rename when its target is free, and remove and replace share
// one lock test for files that are open. disk_free reads the host's block counts, and
// scale_disk_free fits them into 16-bit fields.
bool starts_with(const std::vector<std::string>& whole, const std::vector<std::string>& prefix) {
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// Another holder of an exclusive open (this process or another) keeps the file from going.
bool held_by_someone(const std::string& host) {
    // O_NONBLOCK keeps the open from waiting if the name turns out to be a FIFO.
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A file that cannot be opened for reading counts as not held.
    if (fd < 0) return false;
    // flock locks belong to the open file description, so a handle open in this same process
    // conflicts too. Asking for LOCK_EX also fails against a shared lock, which a deny-write open
    // keeps; a deny-none open keeps none. Closing fd drops a lock gained here.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace

int mkdir(const char* path) {
    if (fault_hit(Fault::mkdir)) return ERR_ACCESS_DENIED;
    Resolved r;
    int err = resolve(path, PathUse::maybe_new, r);
    if (err) return err == ERR_FILE_NOT_FOUND ? ERR_PATH_NOT_FOUND : err;
    // Empty parts mean the drive's root. An existing file of that name refuses the call just as a
    // directory does.
    if (r.exists || r.parts.empty()) return ERR_ACCESS_DENIED;
    if (::mkdir(r.host.c_str(), 0777) != 0) return ERR_ACCESS_DENIED;
    return OK;
}

int rmdir(const char* path) {
    if (fault_hit(Fault::rmdir)) return ERR_ACCESS_DENIED;
    Resolved r;
    int err = resolve(path, PathUse::existing, r);
    // resolve reports a missing last name as a missing file; for a directory call that becomes a
    // missing path.
    if (err) return err == ERR_FILE_NOT_FOUND ? ERR_PATH_NOT_FOUND : err;
    struct stat st;
    // lstat does not follow links, so a link to a directory is not taken for a directory here.
    if (::lstat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERR_PATH_NOT_FOUND;
    if (r.parts.empty()) return ERR_ACCESS_DENIED;
    // The drive's current directory and its parents must stay. With a cwd of A\B, removing A or
    // A\B is refused, while A\C passes this test. It looks at the path's own drive, even when that
    // is not the current one.
    if (starts_with(state().drives[r.drive].cwd, r.parts)) return ERR_CURRENT_DIRECTORY;
    if (::rmdir(r.host.c_str()) != 0) return ERR_ACCESS_DENIED;
    return OK;
}

int remove(const char* path) {
    if (fault_hit(Fault::remove)) return ERR_ACCESS_DENIED;
    Resolved r;
    int err = resolve(path, PathUse::existing, r);
    if (err) return err;
    struct stat st;
    if (r.parts.empty() || ::lstat(r.host.c_str(), &st) != 0) return ERR_FILE_NOT_FOUND;
    if (S_ISDIR(st.st_mode)) return ERR_ACCESS_DENIED;
    // On the host, unlink depends on the directory's permissions, not the file's, so the DOS
    // read-only rule has to be checked by hand.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return ERR_ACCESS_DENIED;
    if (S_ISREG(st.st_mode) && held_by_someone(r.host)) return ERR_ACCESS_DENIED;
    if (::unlink(r.host.c_str()) != 0) return ERR_ACCESS_DENIED;
    return OK;
}

int rename(const char* old_path, const char* new_path) {
    if (fault_hit(Fault::rename)) return ERR_ACCESS_DENIED;
    Resolved from, to;
    int err = resolve(old_path, PathUse::existing, from);
    if (err) return err;
    err = resolve(new_path, PathUse::maybe_new, to);
    if (err) return err == ERR_FILE_NOT_FOUND ? ERR_PATH_NOT_FOUND : err;
    if (from.drive != to.drive) return ERR_NOT_SAME_DEVICE;
    if (from.parts.empty() || to.parts.empty()) return ERR_ACCESS_DENIED;
    // Names are matched through their DOS form, so both paths can lead to one host file; that
    // counts as done and changes nothing.
    if (to.exists) return from.host == to.host ? OK : ERR_ACCESS_DENIED;
    struct stat st;
    if (::lstat(from.host.c_str(), &st) != 0) return ERR_FILE_NOT_FOUND;
    // A directory cannot move into itself: from A to A\B, the target's parts begin with the
    // source's.
    if (S_ISDIR(st.st_mode) && starts_with(to.parts, from.parts)) return ERR_ACCESS_DENIED;
    // Never replace: the target was free a moment ago and must still be.
    if (::renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE) == 0)
        return OK;
    // EINVAL or ENOSYS means the file system or kernel lacks RENAME_NOREPLACE; other errors are
    // final.
    if (errno != EINVAL && errno != ENOSYS) return ERR_ACCESS_DENIED;
    if (!S_ISDIR(st.st_mode)) {
        // link fails if the target exists, which keeps the no-replace rule without a separate
        // check. The old name goes only after the new one is in place.
        if (::link(from.host.c_str(), to.host.c_str()) != 0) return ERR_ACCESS_DENIED;
        ::unlink(from.host.c_str());
        return OK;
    }
    struct stat there;
    // Directories cannot be hard-linked, so they get a look at the target followed by a plain
    // rename.
    if (::lstat(to.host.c_str(), &there) == 0) return ERR_ACCESS_DENIED;
    return ::rename(from.host.c_str(), to.host.c_str()) == 0 ? OK : ERR_ACCESS_DENIED;
}

int replace(const char* old_path, const char* new_path) {
    Resolved from, to;
    int err = resolve(old_path, PathUse::existing, from);
    if (err) return err;
    err = resolve(new_path, PathUse::maybe_new, to);
    if (err) return err == ERR_FILE_NOT_FOUND ? ERR_PATH_NOT_FOUND : err;
    // rename does its own fault_hit, so this handover comes before the one below and a call counts
    // only once.
    if (!to.exists) return rename(old_path, new_path);
    if (fault_hit(Fault::rename)) return ERR_ACCESS_DENIED;
    if (from.drive != to.drive) return ERR_NOT_SAME_DEVICE;
    if (from.parts.empty() || to.parts.empty()) return ERR_ACCESS_DENIED;
    if (from.host == to.host) return OK;
    struct stat st, there;
    if (::lstat(from.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ERR_ACCESS_DENIED;
    if (::lstat(to.host.c_str(), &there) != 0 || !S_ISREG(there.st_mode)) return ERR_ACCESS_DENIED;
    // The host's rename would replace a read-only or locked target, so both are refused first.
    if (!(there.st_mode & S_IWUSR) || held_by_someone(to.host)) return ERR_ACCESS_DENIED;
    return ::rename(from.host.c_str(), to.host.c_str()) == 0 ? OK : ERR_ACCESS_DENIED;
}

int get_attributes(const char* path, uint8_t* attributes) {
    Resolved r;
    int err = resolve(path, PathUse::existing, r);
    if (err) return err;
    struct stat st;
    // stat follows links, so a link reports the attributes of what it points to.
    if (::stat(r.host.c_str(), &st) != 0) return ERR_FILE_NOT_FOUND;
    if (attributes) *attributes = host_attributes(r.host_name, st.st_mode);
    return OK;
}

void scale_disk_free(uint64_t total_bytes, uint64_t free_bytes, DiskFree* out) {
    // At most 65535 clusters of 64 sectors of 512 bytes: the product of the three stays
    // below 2^31, so a caller multiplying them in 32 bits cannot overflow.
    constexpr uint64_t SECTOR = 512, MAX_CLUSTERS = 65535, MAX_SECTORS_PER_CLUSTER = 64;
    uint64_t sectors = total_bytes / SECTOR;
    uint64_t per_cluster = 1;
    // Doubles the cluster size until the count fits or the size reaches 64. For 1 GiB there are
    // 2097152 sectors: 32 per cluster still gives 65536, so 64 is used and the total is 32768.
    // Larger disks are capped at 65535 clusters.
    while (per_cluster < MAX_SECTORS_PER_CLUSTER && sectors / per_cluster > MAX_CLUSTERS)
        per_cluster *= 2;
    uint64_t total = std::min(sectors / per_cluster, MAX_CLUSTERS);
    uint64_t avail = std::min(free_bytes / (SECTOR * per_cluster), total);
    out->bytes_per_sector = uint16_t(SECTOR);
    out->sectors_per_cluster = uint16_t(per_cluster);
    out->total_clusters = uint16_t(total);
    out->available_clusters = uint16_t(avail);
}

int disk_free(int drive, DiskFree* out) {
    // Drive 0 is the current drive, 1 is A, 2 is B; the table itself counts from 0.
    int d = drive == 0 ? get_drive() : drive - 1;
    if (!drive_exists(d) || !out) return ERR_INVALID_DRIVE;
    struct statvfs vfs;
    if (::statvfs(state().drives[d].root.c_str(), &vfs) != 0) return ERR_INVALID_DRIVE;
    // f_bavail leaves out blocks reserved for privileged users. Widening before the product keeps
    // it in 64 bits.
    scale_disk_free(uint64_t(vfs.f_blocks) * vfs.f_frsize, uint64_t(vfs.f_bavail) * vfs.f_frsize,
                    out);
    return OK;
}

}  // namespace virda::dos

#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace virda::platform {

namespace {

// Writes and closes f; 0 or why it failed.
int write_and_close(std::FILE* f, const std::function<bool(std::FILE*)>& write) {
    int err = write(f) ? 0 : OUTPUT_WRITER_FAILED;
    if (std::fflush(f) != 0 && err == 0) err = errno ? errno : EIO;
    if (std::fclose(f) != 0 && err == 0) err = errno ? errno : EIO;
    return err;
}

// A fresh file beside path, ".NAME.XXXXXXXX", created exclusively without following a link
// (whatever has the name already is left alone); -1 with errno when none can be made.
int create_beside(const std::string& path, std::string* temp) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    static unsigned counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned seed = unsigned(now.tv_nsec) ^ unsigned(getpid()) * 2654435761u;
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 1664525u + 1013904223u + ++counter;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", seed);
        *temp = dir + "." + base + suffix;
        const int fd =
            ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int write_output_file(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    struct stat st;
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists ? !S_ISREG(st.st_mode) : errno != ENOENT) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return errno;
        return write_and_close(f, write);
    }
    std::string temp;
    const int fd = create_beside(path, &temp);
    if (fd < 0) return errno;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return err;
    }
    if (const int err = write_and_close(f, write); err != 0) {
        ::unlink(temp.c_str());
        return err;
    }
    // The old name goes first: a rename over an existing file makes ext4 flush the new one
    // to disk before it returns, several times the cost of the whole write. A crash between
    // the two leaves the complete new file under the temporary name.
    if (exists && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        const int err = errno;
        ::unlink(temp.c_str());
        return err;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::fprintf(stderr, "%s: the new file is left as %s\n", path.c_str(), temp.c_str());
        return err;
    }
    return 0;
}

int write_output_file(const std::string& path, std::string_view bytes) {
    return write_output_file(path, [bytes](std::FILE* f) {
        return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    });
}

}  // namespace virda::platform

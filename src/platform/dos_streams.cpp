// Buffered streams on DOS handles, with the C library's text mode: "\n" goes out as CR LF,
// CR LF comes in as "\n" and Ctrl-Z ends input. The buffer holds the bytes as they are in
// the file, so a position is always a true file offset.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos_state.h"

namespace virda::dos {

using namespace detail;

// While reading, buf[0..len) mirrors the file from base and pos <= len; the next byte handed out
// lies at base + pos. While writing, the len bytes wait to go out at base and pos stays 0. An idle
// stream buffers nothing, and the handle's own position is the stream's.
struct Stream {
    enum Direction { IDLE, READING, WRITING };
    int handle = -1;
    bool text = true, can_read = false, can_write = false, append = false;
    Direction dir = IDLE;
    long base = 0;   // file offset of buf[0]
    size_t pos = 0;  // reading: next byte of buf
    size_t len = 0;  // bytes in buf
    bool eof = false, error = false;
    unsigned char buf[4096];
};

namespace {

constexpr int CTRL_Z = 0x1A;

std::vector<Stream*>& open_streams() {
    static std::vector<Stream*> streams;
    return streams;
}

long handle_position(Stream* s, long offset, int whence) {
    long at = -1;
    return dos::lseek(s->handle, offset, whence, &at) == OK ? at : -1;
}

// Does nothing for an empty buffer except report an earlier error. A short write counts as failure
// even when the call itself returned no error.
bool flush_write(Stream* s) {
    if (s->dir != Stream::WRITING || s->len == 0) return !s->error;
    // An appending stream finds the end again at each flush, so its bytes land after whatever
    // another handle has added since the buffer was begun.
    if (s->append) {
        long end = handle_position(s, 0, 2);
        if (end < 0) return s->error = true, false;
        s->base = end;
    }
    unsigned done = 0;
    int err = dos::write(s->handle, s->buf, unsigned(s->len), &done);
    s->base += long(done);
    bool ok = !err && done == s->len;
    // The buffer is emptied on failure too, so unwritten bytes are not tried again. The error flag
    // is what remains of them: nothing clears it, and fclose and fflush report it later.
    s->len = 0;
    if (!ok) s->error = true;
    return ok;
}

// Leaves the stream with no buffered bytes and the handle at the stream's position.
bool settle(Stream* s) {
    bool ok = true;
    if (s->dir == Stream::WRITING) {
        ok = flush_write(s);
    } else if (s->dir == Stream::READING) {
        // Reading ahead leaves the handle past the caller's place. With base 0, pos 10 and len
        // 4096 the handle stands at 4096 and goes back to 10 here.
        ok = handle_position(s, s->base + long(s->pos), 0) >= 0;
    }
    s->dir = Stream::IDLE;
    s->pos = s->len = 0;
    return ok;
}

// Settling first writes out pending bytes, so a stream opened for both can turn from writing to
// reading without an fseek between. A stream not open for reading gets its error flag set.
bool begin_read(Stream* s) {
    if (!s->can_read) return s->error = true, false;
    if (s->dir == Stream::READING) return true;
    if (!settle(s)) return false;
    s->base = handle_position(s, 0, 1);
    if (s->base < 0) return s->error = true, false;
    s->dir = Stream::READING;
    return true;
}

bool begin_write(Stream* s) {
    if (!s->can_write) return s->error = true, false;
    if (s->dir == Stream::WRITING) return true;
    if (!settle(s)) return false;
    // Starting at the end for append makes ftell right before the first flush, which looks up the
    // end again.
    s->base = handle_position(s, 0, s->append ? 2 : 1);
    if (s->base < 0) return s->error = true, false;
    s->dir = Stream::WRITING;
    return true;
}

// At least `want` unread bytes in the buffer if the file has them.
bool ensure(Stream* s, size_t want) {
    if (s->len - s->pos >= want) return true;
    // Slides the unread bytes to the front to make room, and base grows by the same pos, so base +
    // pos still names the same file offset. With a lone CR left at pos 4095 of a full buffer, it
    // moves to buf[0], base rises by 4095, and the read then has room for 4095 more bytes. Callers
    // ask for 1 or 2 bytes; want must not exceed the buffer size.
    std::memmove(s->buf, s->buf + s->pos, s->len - s->pos);
    s->base += long(s->pos);
    s->len -= s->pos;
    s->pos = 0;
    // Others may have moved the handle while the stream read from its buffer (the drawing's
    // section reader shares it): go on from where the buffer ends. Free when it is there.
    unsigned done = 0;
    if (handle_position(s, s->base + long(s->len), 0) < 0 ||
        dos::read(s->handle, s->buf + s->len, unsigned(sizeof s->buf - s->len), &done) != OK)
        s->error = true;
    s->len += done;
    return s->len >= want;
}

// Returns the next character as 0 to 255, or -1 with eof set. A failed read ends up here as well,
// so eof alone does not tell the two apart; the error flag does. The stream must already be in the
// READING direction.
int get_char(Stream* s) {
    if (!ensure(s, 1)) {
        s->eof = true;
        return -1;
    }
    int c = s->buf[s->pos];
    if (s->text) {
        // Ctrl-Z is not consumed: pos stays on it, so further text reads stop at the same place
        // and ftell gives its offset.
        if (c == CTRL_Z) {
            s->eof = true;
            return -1;
        }
        // The CR may be the last byte in the buffer, so a second one is asked for before judging.
        // ensure may move the data, which is why the index is taken from pos again afterwards. A
        // CR at the end of the file or before another byte is passed on as it is.
        if (c == '\r' && ensure(s, 2) && s->buf[s->pos + 1] == '\n') {
            s->pos += 2;
            return '\n';
        }
    }
    ++s->pos;
    return c;
}

// A full buffer is flushed when the next byte arrives, not when it fills, so a write error can
// surface later than the call that supplied the bytes.
bool put_raw(Stream* s, unsigned char c) {
    if (s->len == sizeof s->buf && !flush_write(s)) return false;
    s->buf[s->len++] = c;
    return true;
}

}  // namespace

namespace detail {

// Streams are deleted without settling, so output still buffered is not written; fflush or fclose
// must come first where it matters. Pointers to these streams are invalid afterwards.
void close_all_streams() {
    for (Stream* s : open_streams()) delete s;  // their handles are closed with the rest
    open_streams().clear();
}

}  // namespace detail

// After the first letter, '+', 'b' and 't' may come in any order, so "rb+" and "r+b" mean the
// same; another letter gives null. The stream returned belongs to the open list until fclose or
// close_all_streams deletes it.
Stream* fopen(const char* path, const char* mode, int share) {
    if (!mode) return nullptr;
    char kind = mode[0];
    bool plus = false, binary = false;
    for (const char* m = mode + 1; *m; ++m) {
        if (*m == '+')
            plus = true;
        else if (*m == 'b')
            binary = true;
        else if (*m != 't')
            return nullptr;
    }
    int access, flags;
    switch (kind) {
        case 'r':
            access = plus ? ACCESS_READ_WRITE : ACCESS_READ;
            flags = OPEN_EXISTING;
            break;
        case 'w':
            access = plus ? ACCESS_READ_WRITE : ACCESS_WRITE;
            flags = OPEN_CREATE | OPEN_TRUNCATE;
            break;
        case 'a':
            access = plus ? ACCESS_READ_WRITE : ACCESS_WRITE;
            flags = OPEN_CREATE;
            break;
        default:
            return nullptr;
    }
    int handle = -1;
    if (open_file(path, access | (share & 0x70), flags, 0, &handle) != OK) return nullptr;
    Stream* s = new Stream;
    s->handle = handle;
    s->text = !binary;
    s->can_read = access != ACCESS_WRITE;
    s->can_write = access != ACCESS_READ;
    s->append = kind == 'a';
    open_streams().push_back(s);
    return s;
}

int fclose(Stream* s) {
    if (!s) return -1;
    // settle stands first so that pending bytes are written even when an earlier error already
    // decides the result. The handle is closed and the stream deleted whatever the outcome.
    bool ok = settle(s) && !s->error;
    if (dos::close(s->handle) != OK) ok = false;
    auto& all = open_streams();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == s) {
            all.erase(all.begin() + long(i));
            break;
        }
    delete s;
    return ok ? 0 : -1;
}

size_t fread(void* buffer, size_t size, size_t count, Stream* s) {
    // The division refuses a size * count that would wrap round.
    if (!s || size == 0 || count == 0 || count > SIZE_MAX / size || !begin_read(s)) return 0;
    size_t want = size * count, got = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    if (!s->text) {
        while (got < want && ensure(s, 1)) {
            size_t n = std::min(want - got, s->len - s->pos);
            std::memcpy(out + got, s->buf + s->pos, n);
            s->pos += n;
            got += n;
        }
        if (got < want) s->eof = true;
    } else {
        while (got < want) {
            int c = get_char(s);
            if (c < 0) break;
            out[got++] = static_cast<unsigned char>(c);
        }
    }
    // Only whole items count: 10 bytes read with size 4 return 2, though the position has moved by
    // all 10.
    return got / size;
}

// The result counts the caller's bytes, not the CRs added: "a\nb" in text mode buffers 4 bytes and
// returns 3 for size 1.
size_t fwrite(const void* buffer, size_t size, size_t count, Stream* s) {
    if (!s || size == 0 || count == 0 || count > SIZE_MAX / size || !begin_write(s)) return 0;
    size_t total = size * count, done = 0;
    const auto* in = static_cast<const unsigned char*>(buffer);
    for (; done < total; ++done) {
        if (s->text && in[done] == '\n' && !put_raw(s, '\r')) break;
        if (!put_raw(s, in[done])) break;
    }
    return done / size;
}

int fseek(Stream* s, long offset, int whence) {
    if (!s) return -1;
    long target = offset;
    if (whence == 1) {
        // The handle may have read ahead or lag behind buffered output, so a relative move starts
        // from the stream's position and becomes an absolute one.
        target = ftell(s);
        if (target < 0) return -1;
        target += offset;
        whence = 0;
    } else if (whence == 2 && s->dir == Stream::READING) {
        // Reading leaves nothing to write first: the end is the file's now, and the buffer
        // may hold it.
        const long end = handle_position(s, 0, 2);
        if (end < 0) return -1;
        target = end + offset;
        whence = 0;
    }
    // A place the buffer holds is read from it: the bytes there are the file's.
    if (s->dir == Stream::READING && whence == 0 && target >= s->base &&
        target <= s->base + long(s->len)) {
        // With base 4096 and len 1000, target 5000 gives pos 904. The place just past the last
        // byte is accepted too; the next read then refills from there.
        s->pos = size_t(target - s->base);
        s->eof = false;
        return 0;
    }
    // Pending output goes out before the move, so a seek from the end while writing counts those
    // bytes. The stream is then idle and takes its next base from the handle.
    if (!settle(s)) return -1;
    s->eof = false;
    return handle_position(s, target, whence) >= 0 ? 0 : -1;
}

long ftell(Stream* s) {
    if (!s) return -1;
    switch (s->dir) {
        case Stream::READING:
            return s->base + long(s->pos);
        case Stream::WRITING:
            return s->base + long(s->len);
        default:
            return handle_position(s, 0, 1);
    }
}

int fgetc(Stream* s) {
    if (!s || !begin_read(s)) return -1;
    return get_char(s);
}

int fputc(int c, Stream* s) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Going through fwrite gives '\n' its CR in text mode. The result is the unsigned byte, so
    // 0xFF returns 255 and not -1.
    return fwrite(&byte, 1, 1, s) == 1 ? byte : -1;
}

int fputs(const char* text, Stream* s) {
    if (!text) return -1;
    size_t n = std::strlen(text);
    if (n == 0) return 0;
    return fwrite(text, 1, n, s) == n ? int(n) : -1;
}

// Reads at most size - 1 characters and keeps the newline: with size 5, "abcdef\n" comes back as
// "abcd" and then "ef\n". A size of 1 has no room for a character and gives null.
char* fgets(char* buffer, int size, Stream* s) {
    if (!s || !buffer || size <= 0 || !begin_read(s)) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = get_char(s);
        if (c < 0) break;
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n > 0 ? buffer : nullptr;
}

int vfprintf(Stream* s, const char* fmt, va_list ap) {
    if (!s || !fmt) return -1;
    char small[512];
    va_list copy;
    // Formatting uses up the argument list, and a long result needs a second pass, so the first
    // pass works on a copy.
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return -1;
    // n is the full length needed, whether or not it fitted: 511 characters fit with their
    // terminator, while 512 go to the heap buffer.
    if (size_t(n) < sizeof small) return fwrite(small, 1, size_t(n), s) == size_t(n) ? n : -1;
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    return fwrite(big.data(), 1, size_t(n), s) == size_t(n) ? n : -1;
}

int fprintf(Stream* s, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(s, fmt, ap);
    va_end(ap);
    return n;
}

// Works for reading as well: the read-ahead is dropped and the handle returns to the stream's
// position, so code sharing the handle finds it there.
int fflush(Stream* s) {
    if (!s) return -1;
    return settle(s) && !s->error ? 0 : -1;
}

int feof(Stream* s) {
    return s && s->eof ? 1 : 0;
}
int ferror(Stream* s) {
    return s && s->error ? 1 : 0;
}
int fileno(Stream* s) {
    return s ? s->handle : -1;
}

}  // namespace virda::dos

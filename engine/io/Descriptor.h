#pragma once
// A file descriptor closed on scope exit, and a write that finishes what it starts.
#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace engine {

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now and reports the result (close can report a delayed write error).
    int Close() {
        int r = ::close(fd);
        fd = -1;
        return r;
    }
};

// Writes all `size` bytes, going on after interruptions; false with the error in `err`.
inline bool WriteAll(int fd, const void* data, size_t size, int& err) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace engine

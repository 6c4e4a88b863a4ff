// SPDX-License-Identifier: MIT
// The output files on POSIX: open(2) without waiting for a reader, write(2) and pwrite(2).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/OutputFileSystem.h"

namespace zyzy::outputs {

namespace {

// Writes all of `bytes` at the file's offset, or at `offset` when one is given.
bool writeAll(int fd, std::string_view bytes, const std::uint64_t* offset = nullptr) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = offset ? ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                                static_cast<off_t>(*offset + done))
                                     : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

int create(const std::string& path, bool& seekable) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    // Waiting is right once the file is open: the reader of a pipe takes what is written.
    const int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        errno = error;
        return -1;
    }
    seekable = ::lseek(fd, 0, SEEK_CUR) != -1;
    return fd;
}

bool append(int fd, std::string_view bytes) {
    return writeAll(fd, bytes);
}

bool writeAt(int fd, std::uint64_t offset, std::string_view bytes, std::uint64_t) {
    return writeAll(fd, bytes, &offset);
}

void cutTo(int fd, std::uint64_t size) {
    (void)::ftruncate(fd, static_cast<off_t>(size));
}

bool close(int fd) {
    return ::close(fd) == 0;
}

int lastOutputError() {
    return errno;
}

std::string reason(int error) {
    // Opened without waiting, a pipe with no reader answers "no such device or address".
    if (error == ENXIO) return "no program reads from this pipe";
    return std::strerror(error);
}

}  // namespace zyzy::outputs

// SPDX-License-Identifier: MIT
// The output files through the system's own calls and a buffer of their own, so that a failed
// piece can be taken back whole.
#include "pc/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zyzy {

namespace {

// Pieces as large as the C library's own buffers take: a sound log's rows, or a fraction of a
// second of a WAV file's samples, reach the disk in few calls.
constexpr std::size_t kPieceBytes = 1 << 16;

std::string reason(int error) {
    // Opened without waiting, a pipe with no reader answers "no such device or address".
    if (error == ENXIO) return "no program reads from this pipe";
    return std::strerror(error);
}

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

OutputFile::OutputFile(std::string path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    // Waiting is right once the file is open: the reader of a pipe takes what is written.
    const int flags = fd_ < 0 ? -1 : ::fcntl(fd_, F_GETFL);
    if (flags == -1 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        throw std::runtime_error("cannot write " + what_ + " '" + path_ + "': " + reason(error));
    }
    seekable_ = ::lseek(fd_, 0, SEEK_CUR) != -1;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void OutputFile::fail(int error) {
    if (!failure_.empty()) return;
    failure_ = "cannot write " + what_ + " '" + path_ + "': " + reason(error);
    waiting_.clear();
    // Part of a piece is no use to anybody (half a line of a recording would not replay).
    if (seekable_) (void)::ftruncate(fd_, static_cast<off_t>(flushedTo_));
}

void OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || !failure_.empty()) return;
    waiting_.append(bytes);
    if (waiting_.size() >= kPieceBytes) flush();
}

void OutputFile::flush() {
    if (fd_ < 0 || !failure_.empty() || waiting_.empty()) return;
    if (!writeAll(fd_, waiting_)) {
        fail(errno);
        return;
    }
    flushedTo_ += waiting_.size();
    waiting_.clear();
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    flush();
    if (fd_ < 0 || !failure_.empty()) return;
    if (!seekable_) {
        fail(ESPIPE);
    } else if (!writeAll(fd_, bytes, &offset)) {
        fail(errno);
    }
}

void OutputFile::close() {
    if (fd_ < 0) return;
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && failure_.empty()) {
        failure_ = "cannot write " + what_ + " '" + path_ + "': " + reason(errno);
    }
    if (!failure_.empty()) throw std::runtime_error(failure_);
}

}  // namespace zyzy

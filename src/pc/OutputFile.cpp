// SPDX-License-Identifier: MIT
// The output files through a buffer of their own, so that a failed piece can be taken back
// whole; the system's calls are in OutputFile_posix.cpp and OutputFile_windows.cpp.
#include "pc/OutputFile.h"

#include <cerrno>
#include <stdexcept>

#include "pc/OutputFileSystem.h"

namespace zyzy {

namespace {

// Pieces as large as the C library's own buffers take: a sound log's rows, or a fraction of a
// second of a WAV file's samples, reach the disk in few calls.
constexpr std::size_t kPieceBytes = 1 << 16;

}  // namespace

OutputFile::OutputFile(std::string path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
    fd_ = outputs::create(path_, seekable_);
    if (fd_ < 0) {
        throw std::runtime_error("cannot write " + what_ + " '" + path_ +
                                 "': " + outputs::reason(outputs::lastOutputError()));
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) outputs::close(fd_);
}

void OutputFile::fail(int error) {
    if (!failure_.empty()) return;
    failure_ = "cannot write " + what_ + " '" + path_ + "': " + outputs::reason(error);
    waiting_.clear();
    // Part of a piece is no use to anybody (half a line of a recording would not replay).
    if (seekable_) outputs::cutTo(fd_, flushedTo_);
}

void OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || !failure_.empty()) return;
    waiting_.append(bytes);
    if (waiting_.size() >= kPieceBytes) flush();
}

void OutputFile::flush() {
    if (fd_ < 0 || !failure_.empty() || waiting_.empty()) return;
    if (!outputs::append(fd_, waiting_)) {
        fail(outputs::lastOutputError());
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
    } else if (!outputs::writeAt(fd_, offset, bytes, flushedTo_)) {
        fail(outputs::lastOutputError());
    }
}

void OutputFile::close() {
    if (fd_ < 0) return;
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (!outputs::close(fd) && failure_.empty()) {
        failure_ = "cannot write " + what_ + " '" + path_ +
                   "': " + outputs::reason(outputs::lastOutputError());
    }
    if (!failure_.empty()) throw std::runtime_error(failure_);
}

}  // namespace zyzy

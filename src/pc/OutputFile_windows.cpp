// SPDX-License-Identifier: MIT
// The output files on Windows: CreateFileW on the UTF-8 name turned wide, and WriteFile, with
// the same buffer as on POSIX so that a failed piece can be taken back whole.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "pc/OutputFile.h"
#include "pc/WindowsErrors.h"

namespace zyzy {

namespace {

// Pieces as large as the C library's own buffers take, as on POSIX.
constexpr std::size_t kPieceBytes = 1 << 16;

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// The last system error as the errno value whose message the failure shows.
int lastErrno() {
    const std::error_code error = lastSystemError();
    return error.category() == std::generic_category() ? error.value() : EIO;
}

bool moveTo(int fd, std::uint64_t offset) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handleOf(fd), position, nullptr, FILE_BEGIN) != 0;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(handleOf(fd), bytes.data() + done, piece, &wrote, nullptr)) return false;
        if (wrote == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += wrote;
    }
    return true;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
    const std::filesystem::path name(
        std::u8string_view(reinterpret_cast<const char8_t*>(path_.data()), path_.size()));
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot write " + what_ + " '" + path_ +
                                 "': " + std::strerror(lastErrno()));
    }
    seekable_ = ::GetFileType(handle) == FILE_TYPE_DISK;
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd_ < 0) {
        ::CloseHandle(handle);
        throw std::runtime_error("cannot write " + what_ + " '" + path_ +
                                 "': " + std::strerror(EMFILE));
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::_close(fd_);
}

void OutputFile::fail(int error) {
    if (!failure_.empty()) return;
    failure_ = "cannot write " + what_ + " '" + path_ + "': " + std::strerror(error);
    waiting_.clear();
    // Part of a piece is no use to anybody (half a line of a recording would not replay).
    if (seekable_ && moveTo(fd_, flushedTo_)) ::SetEndOfFile(handleOf(fd_));
}

void OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || !failure_.empty()) return;
    waiting_.append(bytes);
    if (waiting_.size() >= kPieceBytes) flush();
}

void OutputFile::flush() {
    if (fd_ < 0 || !failure_.empty() || waiting_.empty()) return;
    if (!writeAll(fd_, waiting_)) {
        fail(lastErrno());
        return;
    }
    flushedTo_ += waiting_.size();
    waiting_.clear();
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    flush();
    if (fd_ < 0 || !failure_.empty()) return;
    // Back to the end afterwards: later writes follow what was flushed, as after pwrite(2).
    if (!seekable_) {
        fail(ESPIPE);
    } else if (!moveTo(fd_, offset) || !writeAll(fd_, bytes) || !moveTo(fd_, flushedTo_)) {
        fail(lastErrno());
    }
}

void OutputFile::close() {
    if (fd_ < 0) return;
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::_close(fd) != 0 && failure_.empty()) {
        failure_ = "cannot write " + what_ + " '" + path_ + "': " + std::strerror(errno);
    }
    if (!failure_.empty()) throw std::runtime_error(failure_);
}

}  // namespace zyzy

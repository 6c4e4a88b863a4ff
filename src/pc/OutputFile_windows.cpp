// SPDX-License-Identifier: MIT
// The output files on Windows: CreateFileW on the UTF-8 name turned wide, and WriteFile, behind
// a descriptor of the C runtime as on POSIX.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pc/OutputFileSystem.h"
#include "pc/PathText.h"
#include "pc/WindowsErrors.h"

namespace zyzy::outputs {

namespace {

// WriteFile takes at most this much a call here.
constexpr std::size_t kLargestWrite = 1 << 20;

// The last failure's errno value, for lastOutputError(): one a thread, as errno is.
thread_local int errorOfWindows = 0;

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool failed() {
    const std::error_code error = lastSystemError();
    errorOfWindows = error.category() == std::generic_category() ? error.value() : EIO;
    return false;
}

bool moveTo(int fd, std::uint64_t offset) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handleOf(fd), position, nullptr, FILE_BEGIN) != 0 || failed();
}

}  // namespace

int create(const std::string& path, bool& seekable) {
    const HANDLE handle = ::CreateFileW(utf8Path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failed();
        return -1;
    }
    seekable = ::GetFileType(handle) == FILE_TYPE_DISK;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        errorOfWindows = EMFILE;
    }
    return fd;
}

bool append(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const auto piece = static_cast<DWORD>(std::min(bytes.size() - done, kLargestWrite));
        if (!::WriteFile(handleOf(fd), bytes.data() + done, piece, &wrote, nullptr)) {
            return failed();
        }
        if (wrote == 0) {
            errorOfWindows = ENOSPC;
            return false;
        }
        done += wrote;
    }
    return true;
}

bool writeAt(int fd, std::uint64_t offset, std::string_view bytes, std::uint64_t end) {
    // Back to the end afterwards, as pwrite(2) leaves the file's offset.
    return moveTo(fd, offset) && append(fd, bytes) && moveTo(fd, end);
}

void cutTo(int fd, std::uint64_t size) {
    if (moveTo(fd, size)) ::SetEndOfFile(handleOf(fd));
}

bool close(int fd) {
    if (::_close(fd) == 0) return true;
    errorOfWindows = errno;
    return false;
}

int lastOutputError() {
    return errorOfWindows;
}

std::string reason(int error) {
    return std::strerror(error);
}

}  // namespace zyzy::outputs

// SPDX-License-Identifier: MIT
// The Windows files' failures in the words of the POSIX ones: the game compares errors with
// std::errc and shows their messages, which then read the same on both systems.
#pragma once

#include <windows.h>

#include <cerrno>
#include <system_error>

namespace zyzy {

// The error of GetLastError(): a common one as its std::errc, the rest as the system's own.
inline std::error_code systemError(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::make_error_code(std::errc::file_exists);
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return std::make_error_code(std::errc::permission_denied);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::make_error_code(std::errc::device_or_resource_busy);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case ERROR_DIRECTORY:
            return std::make_error_code(std::errc::not_a_directory);
        default:
            return {static_cast<int>(code), std::system_category()};
    }
}

inline std::error_code lastSystemError() {
    return systemError(::GetLastError());
}

}  // namespace zyzy

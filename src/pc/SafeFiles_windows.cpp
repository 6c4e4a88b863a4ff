// SPDX-License-Identifier: MIT
// The Windows side of the safe file operations: CreateFileW (every path through the wide API),
// CREATE_NEW creation, LockFileEx, FlushFileBuffers and MoveFileExW. A handle is kept as a C
// runtime descriptor over the system's handle, as FileHandle holds one on every system.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "pc/SafeFiles.h"
#include "pc/WindowsErrors.h"

namespace zyzy {

namespace fs = std::filesystem;

namespace {

// What the game asks of a file's permissions: a file of the player's own, as the user folders
// of Windows are, which its access lists keep from other players.
constexpr unsigned kOwnFileBits = 0600;
constexpr std::size_t kReadChunk = 4096;
constexpr auto kLockPoll = std::chrono::milliseconds(2);
// Other programs may read, replace and remove a file the game holds open, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE systemHandle(const FileHandle& file) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(file.descriptor()));
}

// The system's handle as a descriptor of the C runtime, which closes it with the descriptor.
FileHandle adopt(HANDLE handle, int flags, std::error_code& error) {
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastSystemError();
        return {};
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        error = std::make_error_code(std::errc::too_many_files_open);
        return {};
    }
    return FileHandle(descriptor);
}

bool isLinkOrFolder(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

// Takes the lock, waiting until `deadline` at most.
bool lockBefore(const FileHandle& file, DWORD flags, std::chrono::steady_clock::time_point deadline,
                std::error_code& error) {
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(systemHandle(file), flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                         MAXDWORD, &whole)) {
            return true;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION) {
            error = lastSystemError();
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = std::make_error_code(std::errc::timed_out);
            return false;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
}

}  // namespace

FileHandle openRegularFile(const fs::path& path, Links links, std::error_code& error) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = lastSystemError();
        return {};
    }
    // A folder cannot be opened as a file at all: it is told apart first, for its own error.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = notARegularFile();
        return {};
    }
    // Where links are refused, the link itself is opened, and refused once open: a link put
    // in place after the look above is caught all the same.
    const DWORD flags = links == Links::refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    FileHandle file = adopt(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr),
                            _O_RDONLY, error);
    if (file && !factsOf(file).regular) {
        error = notARegularFile();
        return {};
    }
    return file;
}

std::string readUpTo(const FileHandle& file, std::size_t limit, std::error_code& error) {
    std::string data;
    char chunk[kReadChunk];
    while (data.size() < limit) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(sizeof chunk, limit - data.size()));
        if (!::ReadFile(systemHandle(file), chunk, wanted, &got, nullptr)) {
            error = lastSystemError();
            break;
        }
        if (got == 0) break;
        data.append(chunk, got);
    }
    return data;
}

FileFacts factsOf(const FileHandle& file) {
    BY_HANDLE_FILE_INFORMATION information{};
    const HANDLE handle = systemHandle(file);
    if (::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &information)) {
        return {};
    }
    return {!isLinkOrFolder(information.dwFileAttributes), true, kOwnFileBits};
}

std::optional<FileFacts> factsAt(const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return FileFacts{!isLinkOrFolder(attributes), true, kOwnFileBits};
}

// A folder's access list is the system's business; the folders the game writes are the
// player's own, or the program's unpacked folder.
bool othersMayWrite(const fs::path&) {
    return false;
}

void makePrivateFolders(const fs::path& folder, std::error_code& error) {
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
}

FileHandle createNewFile(const fs::path& path, unsigned, std::error_code& error) {
    // CREATE_NEW fails on any name that is taken, a link's too.
    return adopt(::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr),
                 _O_WRONLY, error);
}

NewFile::~NewFile() {
    if (path_.empty()) return;
    file_ = FileHandle();
    ::DeleteFileW(path_.c_str());
}

bool NewFile::write(std::string_view bytes, std::error_code& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(systemHandle(file_), bytes.data() + done, piece, &wrote, nullptr)) {
            error = lastSystemError();
            return false;
        }
        if (wrote == 0) {
            error = std::make_error_code(std::errc::no_space_on_device);
            return false;
        }
        done += wrote;
    }
    return true;
}

bool NewFile::commit(const fs::path& target, std::error_code& error, Durability durability) {
    const bool synced = durability == Durability::synced;
    if (synced && !::FlushFileBuffers(systemHandle(file_))) {
        error = lastSystemError();
        return false;
    }
    file_ = FileHandle();
    // WRITE_THROUGH returns once the new name is on the disk, as the folder's sync does on POSIX.
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (synced ? MOVEFILE_WRITE_THROUGH : 0);
    if (!::MoveFileExW(path_.c_str(), target.c_str(), flags)) {
        error = lastSystemError();
        return false;
    }
    path_.clear();
    return true;
}

// The lock is the whole of the lock file, locked by LockFileEx. The file is opened without
// FILE_SHARE_DELETE, so it can only be removed once nobody has it open: the last holder's
// removal succeeds, anybody else's fails while another game holds or waits for the lock.
FileLock::FileLock(const fs::path& lockFile, Kind kind, std::chrono::milliseconds patience,
                   std::error_code& error)
    : path_(lockFile) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const DWORD attributes = ::GetFileAttributesW(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && isLinkOrFolder(attributes)) {
        error = notARegularFile();
        return;
    }
    FileHandle file =
        adopt(::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              _O_RDWR, error);
    if (!file) return;
    if (!factsOf(file).regular) {
        error = notARegularFile();
        return;
    }
    const DWORD flags = kind == Kind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (lockBefore(file, flags, deadline, error)) file_ = std::move(file);
}

FileLock::~FileLock() {
    if (!held()) return;
    file_ = FileHandle();
    ::DeleteFileW(path_.c_str());
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The POSIX side of the safe file operations: open(2) with O_NOFOLLOW and O_NONBLOCK, O_EXCL
// creation, flock(2) and fsync(2).
#include "pc/SafeFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace zyzy {

namespace fs = std::filesystem;

namespace {

constexpr unsigned kPermissionBits = 0777;
constexpr unsigned kPrivateFolderMode = 0700;
// A lock file holds nothing; every player must be able to open it to take the lock.
constexpr unsigned kLockFileMode = 0644;
constexpr std::size_t kReadChunk = 4096;
constexpr auto kLockPoll = std::chrono::milliseconds(2);

std::error_code lastError() {
    return {errno, std::generic_category()};
}

const char* pathOf(const fs::path& path) {
    return path.empty() ? "." : path.c_str();
}

FileFacts factsFrom(const struct stat& status) {
    return {S_ISREG(status.st_mode), status.st_uid == ::geteuid(),
            static_cast<unsigned>(status.st_mode) & kPermissionBits};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The rename is only lasting once the folder's entry is on the disk too. Some file systems
// cannot sync a folder; the file is in place either way.
void syncFolder(const fs::path& folder) {
    const int descriptor = ::open(pathOf(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// The lock file at `path`, made when missing, opened for reading only: flock needs no more,
// and a lock file another player made can be read, not written.
FileHandle openLockFile(const fs::path& path, std::error_code& error) {
    for (;;) {
        constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        FileHandle file(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, kLockFileMode));
        if (file) {
            ::fchmod(file.descriptor(), kLockFileMode);  // whatever the umask took away
            return file;
        }
        if (errno != EEXIST) break;
        file = FileHandle(::open(path.c_str(), kFlags));
        if (file) {
            if (!factsOf(file).regular) {
                error = notARegularFile();
                return {};
            }
            return file;
        }
        if (errno != ENOENT) break;  // removed by its last holder in between: make it again
    }
    error = errno == ELOOP ? notARegularFile() : lastError();
    return {};
}

// Takes the lock, waiting until `deadline` at most.
bool lockBefore(const FileHandle& file, int operation,
                std::chrono::steady_clock::time_point deadline, std::error_code& error) {
    for (;;) {
        if (::flock(file.descriptor(), operation | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = lastError();
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = std::make_error_code(std::errc::timed_out);
            return false;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
}

// Whether the name still leads to the file that was opened.
bool stillAt(const FileHandle& file, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(file.descriptor(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           sameFile(opened, named);
}

}  // namespace

FileHandle openRegularFile(const fs::path& path, Links links, std::error_code& error) {
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (links == Links::refuse) flags |= O_NOFOLLOW;
    FileHandle file(::open(path.c_str(), flags));
    if (!file) {
        error = errno == ELOOP && links == Links::refuse ? notARegularFile() : lastError();
        return {};
    }
    if (!factsOf(file).regular) {
        error = notARegularFile();
        return {};
    }
    return file;
}

std::string readUpTo(const FileHandle& file, std::size_t limit, std::error_code& error) {
    std::string data;
    char chunk[kReadChunk];
    while (data.size() < limit) {
        const ssize_t got =
            ::read(file.descriptor(), chunk, std::min(sizeof chunk, limit - data.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = lastError();
            break;
        }
        if (got == 0) break;
        data.append(chunk, static_cast<std::size_t>(got));
    }
    return data;
}

FileFacts factsOf(const FileHandle& file) {
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0) return {};
    return factsFrom(status);
}

std::optional<FileFacts> factsAt(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return factsFrom(status);
}

bool othersMayWrite(const fs::path& folder) {
    struct stat status {};
    return ::stat(pathOf(folder), &status) == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

void makePrivateFolders(const fs::path& folder, std::error_code& error) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), kPrivateFolderMode) == 0) {
            ::chmod(made.c_str(), kPrivateFolderMode);
            continue;
        }
        struct stat status {};
        if (errno != EEXIST) {
            error = lastError();
            return;
        }
        if (::stat(made.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            error = std::make_error_code(std::errc::not_a_directory);
            return;
        }
    }
}

FileHandle createNewFile(const fs::path& path, unsigned mode, std::error_code& error) {
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           static_cast<mode_t>(mode)));
    if (!file) error = lastError();
    return file;
}

NewFile::~NewFile() {
    if (path_.empty()) return;
    file_ = FileHandle();
    ::unlink(path_.c_str());
}

bool NewFile::write(std::string_view bytes, std::error_code& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file_.descriptor(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? lastError() : std::make_error_code(std::errc::no_space_on_device);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool NewFile::commit(const fs::path& target, std::error_code& error, Durability durability) {
    const bool synced = durability == Durability::synced;
    if ((synced && ::fsync(file_.descriptor()) != 0) || ::close(file_.release()) != 0 ||
        ::rename(path_.c_str(), target.c_str()) != 0) {
        error = lastError();
        return false;
    }
    path_.clear();
    if (synced) syncFolder(folder_);
    return true;
}

FileLock::FileLock(const fs::path& lockFile, Kind kind, std::chrono::milliseconds patience,
                   std::error_code& error)
    : path_(lockFile) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const int operation = kind == Kind::exclusive ? LOCK_EX : LOCK_SH;
    for (;;) {
        FileHandle file = openLockFile(path_, error);
        if (!file || !lockBefore(file, operation, deadline, error)) return;
        if (stillAt(file, path_)) {
            file_ = std::move(file);
            return;
        }
    }
}

FileLock::~FileLock() {
    // Only a holder of the exclusive lock may remove the file: nobody else holds it then, and
    // whoever waits on it finds it gone and makes a new one.
    if (held() && ::flock(file_.descriptor(), LOCK_EX | LOCK_NB) == 0 && stillAt(file_, path_)) {
        ::unlink(path_.c_str());
    }
}

}  // namespace zyzy

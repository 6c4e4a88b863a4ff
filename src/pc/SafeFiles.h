// SPDX-License-Identifier: MIT
// The file operations that stay safe in a folder shared with other users and other copies of
// the game: regular files opened without following a planted link or waiting on a FIFO, new
// files under names nobody else holds, advisory locks, and syncs. The table, the pictures, the
// scripts and the PNG files go through them; the outputs the game only writes, OutputFile.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zyzy {

// The error of a name that holds something other than a regular file: a folder, a FIFO, a
// device, or a symbolic link where none is followed.
std::error_code notARegularFile();

// An open file, closed when its owner goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
    FileHandle(FileHandle&& other) noexcept : descriptor_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    explicit operator bool() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // Hands the descriptor over; the handle no longer closes it.
    int release();

private:
    int descriptor_ = -1;
};

enum class Links { follow, refuse };

// Opens an existing regular file for reading. A FIFO or a device is opened without waiting
// on it and then refused, and so is a folder; with Links::refuse, so is a symbolic link.
FileHandle openRegularFile(const std::filesystem::path& path, Links links, std::error_code& error);

// The same, as a stream to read, closed with std::fclose; nullptr when it cannot be had.
std::FILE* openRegularStream(const std::filesystem::path& path, std::error_code& error);

// The file's first bytes, at most `limit` of them.
std::string readUpTo(const FileHandle& file, std::size_t limit, std::error_code& error);

// What the game asks of a file before it trusts or replaces it.
struct FileFacts {
    bool regular = false;
    bool ownedByThisUser = false;
    unsigned permissions = 0;  // the rwx bits for owner, group and others
};

FileFacts factsOf(const FileHandle& file);

// The facts of whatever stands at `path`, a symbolic link itself rather than its target;
// nothing when nothing does.
std::optional<FileFacts> factsAt(const std::filesystem::path& path);

// Whether users other than the folder's owner may add, replace and remove its files.
bool othersMayWrite(const std::filesystem::path& folder);

// Makes `folder` and every missing folder above it, each readable by its owner only, whatever
// the process's umask; folders that are there already stay as they are.
void makePrivateFolders(const std::filesystem::path& folder, std::error_code& error);

// Creates exactly `path` for writing with `mode` (less the umask). Never opens what is there
// already, be it a file, a folder, a FIFO or a link, dangling or not.
FileHandle createNewFile(const std::filesystem::path& path, unsigned mode, std::error_code& error);

// A file being written under a name of its own (`stem` and six random characters) in the
// folder of its target, then renamed over the target once it is whole and on the disk. A file
// not committed is removed, so a failure leaves the target as it was.
class NewFile {
public:
    NewFile(const std::filesystem::path& folder, const std::string& stem, unsigned mode,
            std::error_code& error);
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // Whether a committed file must be on the disk before it takes the target's name: a table
    // must, a screenshot need not.
    enum class Durability { synced, unsynced };

    bool write(std::string_view bytes, std::error_code& error);
    // Closes the file and renames it to `target`; a synced one is synced first, and its folder
    // after.
    bool commit(const std::filesystem::path& target, std::error_code& error,
                Durability durability = Durability::synced);
    const std::filesystem::path& path() const { return path_; }

private:
    FileHandle file_;
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

// Removes the files `stem` plus six characters of this user's in `folder`: what a NewFile
// left when its process was killed. Only for a holder of the lock that every writer of
// those files holds, so that none of them is still being written.
void removeLeftovers(const std::filesystem::path& folder, const std::string& stem);

// An advisory lock on a lock file, held for the lock's lifetime. A writer's lock is exclusive,
// a reader's shared. The lock file is made when missing and removed by the last holder, so it
// is not left behind; a holder that finds the file replaced under it starts again.
class FileLock {
public:
    enum class Kind { shared, exclusive };

    // Waits up to `patience` for the lock; without it, `error` says why.
    FileLock(const std::filesystem::path& lockFile, Kind kind, std::chrono::milliseconds patience,
             std::error_code& error);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool held() const { return static_cast<bool>(file_); }

private:
    FileHandle file_;
    std::filesystem::path path_;
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// A file's identity on POSIX: its device and inode, and for a file still to be made the real
// path that lstat(2) and the links on the way give.
#include "program/FileIdentity.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace zyzy {

namespace {

// As many links in a row as the system itself follows before it gives up (Linux's limit).
constexpr int kMostLinks = 40;

}  // namespace

FileIdentity identify(const fs::path& given) {
    fs::path path = given;
    // A link at the end is followed, as opening follows it, even where it points at nothing
    // yet: writing through it makes the file it names.
    for (int link = 0; link < kMostLinks; ++link) {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) break;
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    FileIdentity identity;
    struct stat file {};
    if (::stat(path.c_str(), &file) == 0) {
        identity.exists = true;
        identity.regular = S_ISREG(file.st_mode);
        identity.volume = file.st_dev;
        identity.number = file.st_ino;
        return identity;
    }
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    identity.path = (error ? path.lexically_normal() : real).string();
    return identity;
}

}  // namespace zyzy

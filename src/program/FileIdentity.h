// SPDX-License-Identifier: MIT
// A file's identity as the system sees it: one that exists by its volume and its number there
// (a hard link or a symbolic link to it is the same file), one still to be made by its real
// folder and its name. POSIX (FileIdentity_posix.cpp) or Windows (FileIdentity_windows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zyzy {

struct FileIdentity {
    bool exists = false;
    bool regular = true;  // a file still to be made will be a regular one
    std::uint64_t volume = 0;
    std::uint64_t number = 0;
    std::string path;  // for a file still to be made: its real folder and its name
};

// The file that opening `given` for writing would reach.
FileIdentity identify(const std::filesystem::path& given);

inline bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) return false;
    return a.exists ? a.volume == b.volume && a.number == b.number : a.path == b.path;
}

}  // namespace zyzy

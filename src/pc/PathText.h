// SPDX-License-Identifier: MIT
// Paths as text: the game keeps the paths of its command line and its outputs as UTF-8 text.
// On POSIX that is a path's own bytes. On Windows, whose paths are wide, a path gives its text
// as UTF-8, but a path made from a std::string reads the text in the C library's narrow code
// page, which cannot hold a name like "C:\Users\Jörg": text becomes a path through utf8Path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zyzy {

inline std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

inline std::filesystem::path utf8Path(std::string_view text) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

}  // namespace zyzy

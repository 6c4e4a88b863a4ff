// SPDX-License-Identifier: MIT
// Paths as the UTF-8 text the game prints and takes on its command line. On POSIX that is the
// path's own bytes; on Windows, whose paths are wide, the conversion is UTF-8's and not the
// C library's narrow code page, which cannot hold a name like "C:\Users\Jörg".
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

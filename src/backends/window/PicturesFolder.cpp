// SPDX-License-Identifier: MIT
// user-dirs.dirs is a shell fragment that xdg-user-dirs writes: lines of NAME="VALUE", where the
// value is an absolute path or one under "$HOME", with backslashes before the characters the
// shell would take for its own. Nothing else in it is read.
#include "backends/window/PicturesFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace zyzy {

namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR=";
constexpr std::string_view kHome = "$HOME";
// The file holds a dozen short lines; a larger one is not the desktop's.
constexpr std::streamsize kLongestUserDirs = 64 * 1024;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The quoted value with its backslashes taken out; nullopt when it is not quoted.
std::optional<std::string> unquoted(std::string_view value) {
    if (value.size() < 2 || value.front() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '"') return text;
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    return std::nullopt;
}

std::optional<fs::path> userDirsPictures(std::string_view userDirs, const std::string& home) {
    while (!userDirs.empty()) {
        const std::size_t end = userDirs.find('\n');
        std::string_view line = userDirs.substr(0, end);
        userDirs = end == std::string_view::npos ? std::string_view{} : userDirs.substr(end + 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!line.starts_with(kPicturesKey)) continue;
        const auto value = unquoted(line.substr(kPicturesKey.size()));
        if (!value) continue;
        if (*value == kHome) return fs::path(home);
        if (value->starts_with(std::string(kHome) + "/")) {
            return fs::path(home) / value->substr(kHome.size() + 1);
        }
        if (fs::path(*value).is_absolute()) return fs::path(*value);
    }
    return std::nullopt;
}

std::string readUserDirs(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kLongestUserDirs, '\0');
    in.read(text.data(), kLongestUserDirs);
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

fs::path picturesFolder(std::string_view userDirs, const std::string& xdgPicturesDir,
                        const std::string& home) {
    if (auto named = userDirsPictures(userDirs, home)) return *named;
    const fs::path pictures = xdgPicturesDir;
    if (pictures.is_absolute()) return pictures;
    return fs::path(home) / "Pictures";
}

fs::path picturesFolder() {
    const std::string home = environment("HOME");
    fs::path config = environment("XDG_CONFIG_HOME");
    if (!config.is_absolute()) config = fs::path(home) / ".config";
    return picturesFolder(readUserDirs(config / "user-dirs.dirs"), environment("XDG_PICTURES_DIR"),
                          home);
}

}  // namespace zyzy

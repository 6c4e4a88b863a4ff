// SPDX-License-Identifier: MIT
// Where the window's screenshots and recordings go: the player's pictures folder, as the
// desktop names it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zyzy {

// The pictures folder by the desktop's rules: the one xdg-user-dirs names in `userDirs` (the
// text of user-dirs.dirs, where a German desktop says "$HOME/Bilder"), else `xdgPicturesDir`
// when it is an absolute path, else `home`/Pictures (`home` empty: the current folder's).
std::filesystem::path picturesFolder(std::string_view userDirs, const std::string& xdgPicturesDir,
                                     const std::string& home);

// The same for this process: $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs when the
// variable is unset or not absolute), $XDG_PICTURES_DIR and $HOME.
std::filesystem::path picturesFolder();

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The game's folders as a POSIX system names them: the player's home from HOME or the
// password entry, and a folder's rights from access(2).
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "program/GameFolders.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

const char* const kHighScoreFolderRule =
    "The high-score table zyzy.zy stays in the folder of the game's files when that can be\n"
    "written; otherwise it is $XDG_DATA_HOME/zyzy/zyzy.zy (~/.local/share/zyzy/zyzy.zy when\n"
    "XDG_DATA_HOME is unset), copied from the shipped table the first time.\n";

fs::path playerDataFolder() {
    return playerDataFolder(environment("XDG_DATA_HOME"), homeFolder());
}

bool folderIsWritable(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The game's folders as Windows names them: the player's table in %APPDATA%\zyzy, where
// SDL_GetPrefPath makes it, and a folder's rights tried with a file made and removed there
// (its access list decides, which no flag of the folder shows).
#include <windows.h>

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "program/GameFolders.h"

namespace fs = std::filesystem;

namespace zyzy {

const char* const kHighScoreFolderRule =
    "The high-score table zyzy.zy stays in the folder of the game's files when that can be\n"
    "written, as in the unpacked zip; otherwise it is %APPDATA%\\zyzy\\zyzy.zy, copied from\n"
    "the shipped table the first time. Screenshots and sound recordings go to the Pictures\n"
    "folder.\n";

fs::path playerDataFolder() {
    // No organisation's folder above the game's own: %APPDATA%\zyzy\.
    const std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("", "zyzy"), SDL_free);
    if (!pref) {
        throw std::runtime_error(std::string("no folder for the high-score table: ") +
                                 SDL_GetError());
    }
    // UTF-8 with a separator at its end, which parent_path() drops.
    return fs::path(reinterpret_cast<const char8_t*>(pref.get())).parent_path();
}

bool folderIsWritable(const fs::path& folder) {
    const fs::path probe = folder / ("zyzy-write-test-" + std::to_string(::GetCurrentProcessId()));
    const HANDLE file = ::CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

}  // namespace zyzy

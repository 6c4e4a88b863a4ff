// SPDX-License-Identifier: MIT
// The pictures folder on Windows: the known folder the shell names FOLDERID_Pictures, moved
// wherever the player moved it (OneDrive, another drive), in the player's own language.
#include <windows.h>
// The shell's headers need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include "backends/window/PicturesFolder.h"

namespace zyzy {

std::filesystem::path picturesFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path pictures;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &folder))) {
        pictures = folder;
    }
    ::CoTaskMemFree(folder);
    // A profile without one (a service's): the current folder, as a headless run's outputs.
    return pictures;
}

}  // namespace zyzy

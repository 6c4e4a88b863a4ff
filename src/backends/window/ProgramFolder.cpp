// SPDX-License-Identifier: MIT
// The program's folder through SDL_GetBasePath, which asks the system and needs no SDL_Init:
// a headless run finds its folder this way as well, without opening anything of SDL's.
#include "backends/window/ProgramFolder.h"

#include <SDL.h>

#include <memory>

namespace zyzy {

std::filesystem::path programFolder() {
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (!base) return {};
    // UTF-8 on every system, and the separator at its end: parent_path() drops the empty last
    // part that follows it.
    const auto* text = reinterpret_cast<const char8_t*>(base.get());
    return std::filesystem::path(text).parent_path();
}

}  // namespace zyzy

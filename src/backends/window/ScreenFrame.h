// SPDX-License-Identifier: MIT
// One screen as the window shows it: the game's frame of palette indices and its palette, as
// the game thread hands it over.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/Display.h"

namespace zyzy {

struct ScreenFrame {
    DisplayMode mode = DisplayMode::textMode;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    Palette palette{};
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The houses, chimneys and lane of the English village, shared by the level-1 painter.
#pragma once

#include "ArtBook.h"
#include "pc/Display.h"

namespace zyzy::art {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kSnow = 31;  // white snow: not 15, which the falling sleigh sinks through
inline constexpr int kSnowShade = 29;
inline constexpr int kSnowBlue = 103;
inline constexpr int kGroundTop = 186;  // the lane's snow starts here

// Everything from the houses down: church, pub and houses with their chimneys, the snowy lane
// and what stands on it.
void paintVillage(Display& display, const ArtBook& village);

}  // namespace zyzy::art

// SPDX-License-Identifier: MIT
// The world map with the sleigh's route so far; where every level starts.
#pragma once

#include "common/GameState.h"

namespace zyzy {

// The picture of the world the route is drawn on.
inline constexpr const char* kWorldMapFile = "earth.zy";

Screen routeInterlude(Machine& pc, GameState& game);

}  // namespace zyzy

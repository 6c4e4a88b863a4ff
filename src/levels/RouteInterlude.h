// The world map with the sleigh's route so far; where every level starts.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen routeInterlude(Machine& pc, GameState& game);

}  // namespace zyzy

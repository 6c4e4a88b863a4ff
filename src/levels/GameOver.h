// SPDX-License-Identifier: MIT
// A lost level: the sleigh sinks onto the picture, "GAME OVER!", the points booked.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen gameOver(Machine& pc, GameState& game);

}  // namespace zyzy

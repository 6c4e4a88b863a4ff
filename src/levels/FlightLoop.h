// SPDX-License-Identifier: MIT
// The playing part of a level: the sleigh flies, presents drop, the HUD counts down.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen flightLoop(Machine& pc, GameState& game);

}  // namespace zyzy

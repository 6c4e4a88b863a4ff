// SPDX-License-Identifier: MIT
// A won level: the fanfare, the wipe, the points booked.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen levelEnd(Machine& pc, GameState& game);

// Adds the level's points to the game's total, as a won and a lost level both do.
void bookPoints(GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The credit page and the fading logo that open the game; the one screen that returns.
#pragma once

#include "common/GameState.h"

namespace zyzy {

void titleSequence(Machine& pc, GameState& game);

}  // namespace zyzy

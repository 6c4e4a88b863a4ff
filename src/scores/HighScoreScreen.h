// SPDX-License-Identifier: MIT
// The five rows of the high-score table under a pulsing heading.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen highScoreScreen(Machine& pc, GameState& game);

}  // namespace zyzy

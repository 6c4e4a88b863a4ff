// The five rows of the high-score table under a pulsing heading.
#pragma once

#include "app/GameState.h"

namespace zyzy {

Screen highScoreScreen(Machine& pc, GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The setup screen: sound on or off, and the game speed on a slider.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen setupScreen(Machine& pc, GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The thanks and credits that end the program.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen quitScreen(Machine& pc, GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The hub of the program.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen mainMenu(Machine& pc, GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// After a game over: a total that beats row 5 enters the table under the typed name.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen nameEntry(Machine& pc, GameState& game);

}  // namespace zyzy

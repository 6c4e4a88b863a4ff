// The hub of the program.
#pragma once

#include "app/GameState.h"

namespace zyzy {

Screen mainMenu(Machine& pc, GameState& game);

}  // namespace zyzy

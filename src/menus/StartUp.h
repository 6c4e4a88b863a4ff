// SPDX-License-Identifier: MIT
// The program's entry into the game: the display, the break-key traps, the sprites, the
// title sequence and the defaults; then the main menu.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen startUp(Machine& pc, GameState& game);

// Loads the sprite sheet and cuts the two sleighs and the present out of it; the sheet stays
// on the screen.
void captureSprites(Machine& pc, GameState& game);

// The nine Ctrl+Break and Ctrl+C combinations that must never stop the game.
void installBreakKeyTraps(Machine& pc);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The grey pulse of a highlighted row, shared by the main menu, the setup screen and the
// high-score screen.
#pragma once

#include "common/GameState.h"
#include "pc/Display.h"

namespace zyzy {

// Red, green and blue all at `level` (0 to 63).
PaletteColour greyColour(float level);

// Moves `pulseLevel` five steps the way `pulseDirection` says and turns it at the ends: a
// cycle between 8 and 48 from the menu's first level, between 5 and 50 after a move.
void pulseStep(GameState& game);

// One pulse step, then the highlighted row's palette entry takes the new grey. A `menuChoice`
// of no row changes no entry.
void highlightPulse(Machine& pc, GameState& game);

}  // namespace zyzy

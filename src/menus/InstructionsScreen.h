// SPDX-License-Identifier: MIT
// The instructions page, in the 640x480 mode, until Enter.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen instructionsScreen(Machine& pc, GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The place and time of night that open a level, then its picture.
#pragma once

#include "common/GameState.h"

namespace zyzy {

Screen levelIntro(Machine& pc, GameState& game);

}  // namespace zyzy

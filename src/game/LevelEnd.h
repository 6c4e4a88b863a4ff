// A won level: the fanfare, the wipe, the points booked.
#pragma once

#include "app/GameState.h"

namespace zyzy {

Screen levelEnd(Machine& pc, GameState& game);

}  // namespace zyzy

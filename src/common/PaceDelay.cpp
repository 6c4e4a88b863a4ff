// SPDX-License-Identifier: MIT
// paceDelay sleeps for its counts instead of spinning through them.
#include "common/PaceDelay.h"

#include <cmath>

#include "common/GameState.h"
#include "machine/Machine.h"

namespace zyzy {

long paceCounts(float speed, float factor, int first) {
    float limit = speed * factor;  // once, in single precision
    if (limit < first) return 0;
    return static_cast<long>(std::floor(limit)) - first + 1;
}

void paceDelay(Machine& pc, const GameState& game, float factor, int first) {
    double counts = static_cast<double>(paceCounts(game.speed, factor, first));
    pc.backend.waitUntil(pc.backend.now() + counts * kSecondsPerCount);
}

}  // namespace zyzy

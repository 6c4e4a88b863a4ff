// SPDX-License-Identifier: MIT
// The game's pacing: an empty counting loop whose length follows `speed`, as on the old PC,
// where the machine's speed set how long a count took.
#pragma once

namespace zyzy {

struct Machine;
struct GameState;

// One count of the old loop; at `speed` 500 a flight frame (2501 counts) takes about 1/60 s.
inline constexpr double kSecondsPerCount = 1.0 / 150000.0;

// Counts from `first` while the counter is not above speed * factor: floor(limit) - first + 1.
long paceCounts(float speed, float factor, int first);

// Waits as long as the counts up to game.speed * factor took.
void paceDelay(Machine& pc, const GameState& game, float factor, int first);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The present in flight: dropped from the sleigh with the space bar, falling with the wind and
// a sway, scoring in a chimney of the first level or missed at the bottom of the picture. Each
// operation is one step of the flight loop's frame.
#pragma once

#include <span>
#include <string>

#include "common/GameState.h"
#include "common/Levels.h"

namespace zyzy {

// Played in the background as a present leaves the sleigh.
inline constexpr const char* kDropTune = "o3mbt240l45cbagfed";

// At most one present is in the air; a fresh state (at every level start) has none.
struct PresentState {
    bool presentActive = false;
    float presentX = 0;  // top-left corner of the present sprite
    float presentY = 0;
    float fallPhase = 0;      // phase of the sideways sway, radians
    std::string dropHeading;  // the sleigh's heading at the drop; the sway keeps it
};

// Falls one frame (down, with the wind, swaying) and draws the present by XOR.
void presentStep(Machine& pc, const GameState& game, PresentState& present, float wind);

// Draws the present again where presentStep drew it, which takes it off the screen.
void erasePresent(Machine& pc, const GameState& game, const PresentState& present);

// While no present falls, the next one waits under the sleigh; nothing is drawn.
void followSleigh(PresentState& present, const GameState& game);

// The space bar drops the waiting present; a space while one falls does nothing.
void dropTest(Machine& pc, const GameState& game, PresentState& present,
              const std::string& lastKey);

// A present in one of the level's chimneys scores the zone's points and one second more.
void chimneyTest(Machine& pc, GameState& game, PresentState& present, float& startTime,
                 std::span<const ChimneyZone> chimneys);

// A present past the miss line costs two seconds.
void missTest(Machine& pc, PresentState& present, float& startTime);

}  // namespace zyzy

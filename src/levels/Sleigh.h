// SPDX-License-Identifier: MIT
// The sleigh as the flight and the game-over fall draw it: the sprite of its heading, by XOR.
#pragma once

#include "common/GameState.h"

namespace zyzy {

inline const std::string kHeadingRight = "right";
inline const std::string kHeadingLeft = "left";

// The sprite of `game.heading`; none for a heading that is neither "right" nor "left".
const SpriteImage* sleighSprite(const GameState& game);

// Draws the sleigh of `game.heading` at (santaX, santaY); drawn twice at one place it is gone.
void drawSleigh(Machine& pc, const GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// One XOR drawing of the sleigh, facing the way it flies.
#include "levels/Sleigh.h"

#include "machine/Machine.h"

namespace zyzy {

const SpriteImage* sleighSprite(const GameState& game) {
    if (game.heading == kHeadingRight) return &game.santaRight;
    if (game.heading == kHeadingLeft) return &game.santaLeft;
    return nullptr;
}

void drawSleigh(Machine& pc, const GameState& game) {
    if (const SpriteImage* sprite = sleighSprite(game)) {
        drawSpriteXor(pc.display, game.santaX, game.santaY, *sprite);
    }
}

}  // namespace zyzy

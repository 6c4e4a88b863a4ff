// One XOR drawing of the sleigh, facing the way it flies.
#include "game/Sleigh.h"

#include "platform/Machine.h"

namespace zyzy {

void drawSleigh(Machine& pc, const GameState& game) {
    if (game.heading == kHeadingRight) {
        drawSpriteXor(pc.display, game.santaX, game.santaY, game.santaRight);
    } else if (game.heading == kHeadingLeft) {
        drawSpriteXor(pc.display, game.santaX, game.santaY, game.santaLeft);
    }
}

}  // namespace zyzy

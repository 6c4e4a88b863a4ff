// SPDX-License-Identifier: MIT
// The pulse steps in the order the old loop tested them: a level that lands on an end turns
// in the same step.
#include "common/HighlightPulse.h"

#include "machine/Machine.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {
constexpr float kPulseStep = 5;
constexpr float kTurnDownAbove = 45;
constexpr float kTurnUpBelow = 10;
}  // namespace

PaletteColour greyColour(float level) {
    int grey = roundHalfEven(level);
    return paletteColour(grey, grey, grey);
}

void pulseStep(GameState& game) {
    if (game.pulseDirection == kPulseFadingDown) game.pulseLevel -= kPulseStep;
    if (game.pulseDirection == kPulseFadingUp) game.pulseLevel += kPulseStep;
    if (game.pulseLevel > kTurnDownAbove) game.pulseDirection = kPulseFadingDown;
    if (game.pulseLevel < kTurnUpBelow) game.pulseDirection = kPulseFadingUp;
}

void highlightPulse(Machine& pc, GameState& game) {
    pulseStep(game);
    for (std::size_t row = 0; row < game.itemColour.size(); ++row) {
        if (game.menuChoice == static_cast<float>(row + 1)) {
            pc.display.setPaletteEntry(roundHalfEven(game.itemColour[row]),
                                       greyColour(game.pulseLevel));
        }
    }
}

}  // namespace zyzy

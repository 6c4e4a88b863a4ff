// SPDX-License-Identifier: MIT
// The present's steps, in the order the flight loop's frame calls them.
#include "levels/Present.h"

#include <cmath>

#include "common/Keys.h"
#include "common/Levels.h"
#include "levels/Sleigh.h"
#include "machine/Machine.h"

namespace zyzy {

namespace {
// Where a new present starts: under the sleigh, 10 pixels right of its left edge.
constexpr float kPresentOffsetX = 10;
constexpr float kPresentStartY = 45;
constexpr float kPresentFall = 2;  // pixels down per frame
constexpr float kMissBelow = 182;  // a present lower than this is lost
constexpr float kHitBonusSeconds = 1;
constexpr float kMissPenaltySeconds = 2;
constexpr float kFallPhaseStep = 0.5f;
constexpr float kSwayPhaseOffset = -5;  // the sway is cos(fallPhase - 5)
constexpr float kWindDivisor = 20;      // a wind of w drifts w / 20 pixels a frame
constexpr float kLeftmostX = 0;
constexpr float kRightmostX = 305;  // the present's 7 columns stay on the screen

// One XOR drawing of the present: the first shows it, the second at the same place removes it.
void drawPresent(Machine& pc, const GameState& game, const PresentState& present) {
    drawSpriteXor(pc.display, present.presentX, present.presentY, game.presentSprite);
}

}  // namespace

void presentStep(Machine& pc, const GameState& game, PresentState& present, float wind) {
    present.fallPhase += kFallPhaseStep;
    present.presentX = wind / kWindDivisor + present.presentX;
    // The sway swings to the side the sleigh flew when it let go, whatever it does now.
    const float sway = std::cos(present.fallPhase + kSwayPhaseOffset);
    if (present.dropHeading == kHeadingRight) present.presentX = sway + present.presentX;
    if (present.dropHeading == kHeadingLeft) present.presentX = present.presentX - sway;
    present.presentY += kPresentFall;
    if (present.presentX > kRightmostX) present.presentX = kRightmostX;
    if (present.presentX < kLeftmostX) present.presentX = kLeftmostX;
    drawPresent(pc, game, present);
}

void erasePresent(Machine& pc, const GameState& game, const PresentState& present) {
    drawPresent(pc, game, present);
}

void followSleigh(PresentState& present, const GameState& game) {
    present.presentX = game.santaX + kPresentOffsetX;
    present.presentY = kPresentStartY;
    present.fallPhase = 0;
}

void dropTest(Machine& pc, const GameState& game, PresentState& present,
              const std::string& lastKey) {
    if (lastKey != kSpaceKey || present.presentActive) return;
    present.presentActive = true;
    present.dropHeading = game.heading;
    // In the background: the sleigh flies on while the tune plays.
    if (soundIsOn(game)) pc.speaker.playMusic(kDropTune);
}

void chimneyTest(Machine& pc, GameState& game, PresentState& present, float& startTime,
                 std::span<const ChimneyZone> chimneys) {
    // Every zone is tried on the present's position, as the old loop did; an idle present waits
    // at y 45, in no zone, and the zones do not overlap, so one frame scores at most once.
    for (const ChimneyZone& zone : chimneys) {
        if (!zone.contains(present.presentX, present.presentY)) continue;
        game.points = addPointsHeld(game.points, zone.points);
        startTime += kHitBonusSeconds;
        present.presentActive = false;
        // Takes one waiting press, such as an auto-repeated space, out of the key buffer.
        pc.keyboard.pollKey();
        if (soundIsOn(game)) pc.speaker.playMusic(zone.tune);
    }
}

void missTest(Machine& pc, PresentState& present, float& startTime) {
    if (present.presentY <= kMissBelow) return;
    present.presentActive = false;
    startTime -= kMissPenaltySeconds;
    pc.keyboard.pollKey();  // one waiting press dropped, as after a hit
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The opening of a level: the place and the time of night on a black screen, the level's
// colours and picture, and in Nigeria a present that falls ahead of the sleigh.
#include "levels/LevelIntro.h"

#include <cmath>
#include <cstdint>

#include "common/Levels.h"
#include "machine/Machine.h"
#include "pc/Picture.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {

constexpr int kPlaceRow = 10;
constexpr int kPlaceColumn = 13;
constexpr std::int32_t kPlaceSeconds = 2;

// The present of the Nigerian scene slides down and to the left, off the screen at the end,
// with a tone that falls as it goes.
constexpr float kFallStartX = 300;
constexpr float kFallStartY = 10;
constexpr float kFallEndY = 155;
constexpr float kFallStepX = -1.3f;
constexpr float kFallToneTop = 500;  // Hz; minus santaY
constexpr float kSceneToneTicks = 0.1f;

// Where it lands: a small black disc on the ground.
constexpr float kMarkX = 117;
constexpr float kMarkY = 160;
constexpr float kMarkRadius = 5;
constexpr float kMarkFillX = 116;
constexpr float kMarkFillY = 162;
constexpr long kMarkColour = 0;

// The landing sounds like a scatter of random tones from 100 to 399 Hz.
constexpr int kLandingTones = 15;
constexpr float kLandingToneRange = 300;
constexpr long kLandingToneLowest = 100;

// Sets the colours the picture needs, names the place over them, and after a pause (which a
// key cuts short) puts the picture over the whole screen, the text included. The text takes
// whatever colour the screen before left selected.
void showPlace(Machine& pc, const Level& level) {
    applyPaletteRamp(pc.display, level.ramp);
    pc.display.setTextCursor(kPlaceRow, kPlaceColumn);
    pc.display.printText(level.place, true);
    pc.clock.sleepSeconds(kPlaceSeconds);
    loadPicture(pc.display, level.picture);
}

// Each drawing of the present lasts one short tone; with the sound off a silence of the same
// length keeps the pace.
void dropPresent(Machine& pc, GameState& game) {
    game.santaX = kFallStartX;
    for (game.santaY = kFallStartY; game.santaY <= kFallEndY; game.santaY = game.santaY + 1) {
        drawSpriteXor(pc.display, game.santaX, game.santaY, game.presentSprite);
        const long frequency =
            soundIsOn(game) ? roundHalfEven(kFallToneTop - game.santaY) : kSilentFrequency;
        pc.speaker.playTone(frequency, kSceneToneTicks);
        drawSpriteXor(pc.display, game.santaX, game.santaY, game.presentSprite);
        game.santaX = game.santaX + kFallStepX;
    }
}

void markLanding(Machine& pc) {
    pc.display.drawEllipse(kMarkX, kMarkY, kMarkRadius, kMarkColour);
    pc.display.floodFill(kMarkFillX, kMarkFillY, kMarkColour, kMarkColour);
}

// The generator is seeded from the clock before every tone; the seeding keeps the low byte
// of the draw before, so tones within one clock tick still differ.
void soundLanding(Machine& pc, const GameState& game) {
    if (!soundIsOn(game)) return;
    for (int tone = 0; tone < kLandingTones; ++tone) {
        pc.random.seedRandom(pc.clock.clockSeconds());
        const float r = pc.random.nextRandom();
        const auto frequency = static_cast<long>(std::floor(r * kLandingToneRange));
        pc.speaker.playTone(frequency + kLandingToneLowest, kSceneToneTicks);
    }
}

}  // namespace

// Levels after the second have no place of their own: their flight starts on the cleared
// screen, in the colours the screens before left.
Screen levelIntro(Machine& pc, GameState& game) {
    pc.display.clearScreen();
    const Level* level = findLevel(game.level);
    if (level && level->place) {
        showPlace(pc, *level);
        if (level->presentFallsAhead) {
            dropPresent(pc, game);
            markLanding(pc);
            soundLanding(pc, game);
        }
    }
    return Screen::flightLoop;
}

}  // namespace zyzy

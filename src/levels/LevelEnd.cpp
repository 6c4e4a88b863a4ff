// SPDX-License-Identifier: MIT
// A won level ends over the flight screen that still says "YOU MADE IT!": the fanfare, a
// pause, the screen wiped to black row by row, and the points booked.
#include "levels/LevelEnd.h"

#include <cstdint>
#include <span>

#include "common/Levels.h"
#include "machine/Machine.h"

namespace zyzy {

namespace {

constexpr std::int32_t kPauseSeconds = 2;

// Each row of the wipe first sounds a silence of 0.4 ticks (about 22 ms), which holds the game
// until the silence before has nearly played: that paces the wipe. The rows run one past the
// screen; the line service clips the last one.
constexpr int kWipeFirstRow = 0;
constexpr int kWipeLastRow = 200;
constexpr float kWipeLineEnd = 320;
constexpr float kWipeRowTicks = 0.4f;
constexpr long kWipeColour = 0;

// The fanfare of the level just won; from the fourth level on there is none.
std::span<const char* const> fanfareOf(float level) {
    const Level* row = findLevel(level);
    return row ? row->fanfare : std::span<const char* const>{};
}

void wipeScreen(Machine& pc) {
    for (int row = kWipeFirstRow; row <= kWipeLastRow; ++row) {
        pc.speaker.playTone(kSilentFrequency, kWipeRowTicks);
        pc.display.drawLine(0, row, kWipeLineEnd, row, kWipeColour);
    }
}

}  // namespace

// Nothing resets the total, so after hundreds of games in one sitting it reaches the largest
// 16-bit score, and stays there.
void bookPoints(GameState& game) {
    game.totalScore = addPointsHeld(game.totalScore, game.points);
}

Screen levelEnd(Machine& pc, GameState& game) {
    if (soundIsOn(game)) {
        for (const char* music : fanfareOf(game.level)) pc.speaker.playMusic(music);
    }
    pc.clock.sleepSeconds(kPauseSeconds);
    wipeScreen(pc);
    game.level = game.level + 1;
    bookPoints(game);
    game.points = 0;
    return Screen::routeInterlude;
}

}  // namespace zyzy

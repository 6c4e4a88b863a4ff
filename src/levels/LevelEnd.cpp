// A won level ends over the flight screen that still says "YOU MADE IT!": the fanfare, a
// pause, the screen wiped to black row by row, and the points booked.
#include "levels/LevelEnd.h"

#include <array>
#include <cstdint>
#include <span>

#include "machine/Machine.h"

namespace zyzy {

namespace {

// The fanfare of the first level, and the one the second and third share. The second string
// goes on in the tempo, octave and length the first left.
constexpr std::array<const char*, 2> kEnglandFanfare{
    "mfMNT180L5O3CFL8FGFEL4DDDGL8GAGFL4ECCAL8AA+AGL4FDL8CCL4D",
    "GEL2FL4",
};
constexpr std::array<const char*, 3> kLaterFanfare{
    "mfMNT170L4O2CL8F.L16FL8F.P64G.A.L16AL4A.P64L8AGAL4A+EGF",
    "L8>CC<AL4>D.L8CC<A+L4A+.L8A+A+GL4>C.L8<A+A+AL4AP16CL8F.",
    "L16FL4F.L8GA.L16AL4A.L8AGAL4A+EGF",
};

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
    if (level == 1) return kEnglandFanfare;
    if (level == 2 || level == 3) return kLaterFanfare;
    return {};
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

// SPDX-License-Identifier: MIT
// The flight loop: the level start, then one frame after another until the time is up or the
// player leaves with Esc.
#include "levels/FlightLoop.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "common/Keys.h"
#include "common/Levels.h"
#include "common/PaceDelay.h"
#include "levels/Present.h"
#include "levels/Sleigh.h"
#include "machine/Machine.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {

constexpr float kLevelSeconds = 60;
constexpr std::int16_t kPointsToPass = 70;

constexpr float kStartX = 50;
constexpr float kStartY = 30;
constexpr float kFlightStep = 2;  // pixels a frame, sideways
constexpr float kBobStep = 0.09f;
constexpr float kBobAmplitude = 0.5f;
constexpr float kTurnLeftAbove = 280;
constexpr float kTurnRightBelow = 20;
constexpr float kFramePaceFactor = 5;

// The wind is drawn once a level: a whole number from -10 to 9.
constexpr float kWindChoices = 20;
constexpr float kWeakestWind = -10;

// The head-up display on the top text row.
constexpr int kHudColour = 27;
constexpr int kHudRow = 1;
constexpr int kPointsColumn = 3;
constexpr int kWindColumn = 17;
constexpr int kTimeColumn = 31;
constexpr int kWonRow = 10;
constexpr int kWonColumn = 15;

// Code page 437's triangles: 16 points right, 17 points left. Each label is 7 characters, so
// the number always starts at column 24.
const std::string kCalmLabel = "WIND   ";
const std::string kWindLeftLabel = "WIND \x11-";
const std::string kWindRightLabel = "WIND -\x10";

// What the flight loop keeps for one level; every entry starts afresh.
struct FlightState {
    float startTime = 0;  // whole seconds of the clock; a hit moves it on, a miss back
    std::int16_t timeLeft = 0;
    float wind = 0;
    float bobPhase = 0;
    std::string lastKey;
    PresentState present;
};

void printAt(Machine& pc, int column, const std::string& label, const std::string& number) {
    pc.display.setTextCursor(kHudRow, column);
    pc.display.printText(label, false);
    pc.display.printText(number, true);
}

const std::string& windLabel(float wind) {
    if (wind < 0) return kWindLeftLabel;
    if (wind > 0) return kWindRightLabel;
    return kCalmLabel;
}

void startLevel(Machine& pc, GameState& game, FlightState& flight) {
    pc.display.setDisplayMode(DisplayMode::mode320x200);  // already in it: the picture stays
    game.santaX = kStartX;
    game.santaY = kStartY;
    game.heading = kHeadingRight;
    flight.startTime = std::floor(pc.clock.clockSeconds());
    drawSleigh(pc, game);
    pc.random.seedRandom(pc.clock.clockSeconds());
    flight.wind = std::floor(pc.random.nextRandom() * kWindChoices) + kWeakestWind;
    pc.display.setTextColour(kHudColour);
    printAt(pc, kWindColumn, windLabel(flight.wind), formatSingle(std::fabs(flight.wind)));
}

// The clock falls back to 0 at midnight. The old loop would then have seen a day's seconds
// more left, too many for its 16-bit count, and stopped with an overflow; a level that crosses
// midnight lasts its 60 seconds instead, with the readings after midnight counted on.
std::int16_t secondsLeft(Machine& pc, float startTime) {
    const float now = Clock::continuousSince(std::floor(pc.clock.clockSeconds()), startTime);
    return static_cast<std::int16_t>(roundHalfEven(kLevelSeconds - (now - startTime)));
}

void moveSleigh(Machine& pc, GameState& game, FlightState& flight) {
    drawSleigh(pc, game);  // erases it
    flight.bobPhase += kBobStep;
    game.santaY = std::cos(flight.bobPhase) * kBobAmplitude + game.santaY;
    if (game.heading == kHeadingRight) game.santaX += kFlightStep;
    if (game.heading == kHeadingLeft) game.santaX -= kFlightStep;
    drawSleigh(pc, game);
}

void turnSleigh(Machine& pc, GameState& game, const std::string& heading) {
    drawSleigh(pc, game);
    game.heading = heading;
    drawSleigh(pc, game);
}

}  // namespace

Screen flightLoop(Machine& pc, GameState& game) {
    FlightState flight;
    PresentState& present = flight.present;
    const std::span<const ChimneyZone> chimneys = chimneysOf(game.level);
    startLevel(pc, game, flight);
    for (;;) {
        flight.timeLeft = secondsLeft(pc, flight.startTime);
        printAt(pc, kPointsColumn, "POINTS", formatInteger(game.points));
        printAt(pc, kTimeColumn, "TIME", formatInteger(flight.timeLeft));
        if (flight.timeLeft <= 0 && game.points < kPointsToPass) return Screen::gameOver;
        if (flight.timeLeft <= 0) {
            pc.display.setTextCursor(kWonRow, kWonColumn);
            pc.display.printText("YOU MADE IT!", true);
            return Screen::levelEnd;
        }

        flight.lastKey = pc.keyboard.pollKey();
        moveSleigh(pc, game, flight);
        if (present.presentActive) presentStep(pc, game, present, flight.wind);
        paceDelay(pc, game, kFramePaceFactor, 0);  // the sleigh and the present are seen now
        if (flight.lastKey == kEscKey) {
            pc.display.clearScreen();
            restoreDefaultSpeed(game);
            return Screen::mainMenu;
        }
        if (present.presentActive) erasePresent(pc, game, present);
        if (!present.presentActive) followSleigh(present, game);
        dropTest(pc, game, present, flight.lastKey);
        if (game.santaX > kTurnLeftAbove) turnSleigh(pc, game, kHeadingLeft);
        if (game.santaX < kTurnRightBelow) turnSleigh(pc, game, kHeadingRight);
        if (!chimneys.empty()) chimneyTest(pc, game, present, flight.startTime, chimneys);
        missTest(pc, present, flight.startTime);
    }
}

}  // namespace zyzy

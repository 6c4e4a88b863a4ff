// SPDX-License-Identifier: MIT
// A lost level: the sleigh sinks onto the picture, swaying, until the ground under it stops
// it; then "GAME OVER!" and the points booked. Esc during the fall leaves for the menu.
#include "levels/GameOver.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "common/Keys.h"
#include "common/PaceDelay.h"
#include "levels/LevelEnd.h"
#include "levels/Sleigh.h"
#include "machine/Machine.h"

namespace zyzy {

namespace {

constexpr const char* kFallTune = "o1mbt255l60dcbagfefgabcd";
constexpr const char* kLandingTune = "o2mbt255l40dcbagfefgabcd";

constexpr float kFallPerStep = 2;
constexpr float kSwayPhaseStep = 0.5f;
constexpr float kSwayWidth = 0.9f;
constexpr float kPaceFactor = 2;
constexpr int kPaceFirst = 0;

// The ground is tested 10 rows below the sleigh's corner, with the sleigh off the screen, so
// the test sees the picture itself: the night sky's indexes let it through, any other stops it.
constexpr float kTestPointBelow = 10;
constexpr int kSkyIndexes[] = {0, 1, 15};

constexpr int kTextRow = 10;
constexpr int kTextColumn = 17;
constexpr const char* kGameOverText = "GAME OVER!";
constexpr std::int32_t kPauseSeconds = 2;

bool isSky(int index) {
    for (int sky : kSkyIndexes) {
        if (index == sky) return true;
    }
    return false;
}

// A picture with sky down to the bottom would let the sleigh sink until its sprite no longer
// fits the screen (below 184 or 185), where it cannot be drawn: it lands on the bottom edge.
bool fitsOnScreen(const Display& display, const GameState& game) {
    const SpriteImage* sprite = sleighSprite(game);
    if (sprite == nullptr) return true;
    const int x = Display::toPixel(game.santaX);
    const int y = Display::toPixel(game.santaY);
    return x >= 0 && y >= 0 && x + sprite->width() <= display.width() &&
           y + sprite->height() <= display.height();
}

bool hasLanded(const Display& display, const GameState& game) {
    return !isSky(display.readPixel(game.santaX, game.santaY + kTestPointBelow)) ||
           !fitsOnScreen(display, game);
}

}  // namespace

Screen gameOver(Machine& pc, GameState& game) {
    if (soundIsOn(game)) pc.speaker.playMusic(kFallTune);
    drawSleigh(pc, game);  // the flight's last frame left it on the screen
    float swayPhase = 0;
    for (;;) {
        // The key is looked at only after the step's move: Esc in the landing step is too late.
        const std::string key = pc.keyboard.pollKey();
        drawSleigh(pc, game);
        paceDelay(pc, game, kPaceFactor, kPaceFirst);
        paceDelay(pc, game, kPaceFactor, kPaceFirst);
        drawSleigh(pc, game);
        game.santaY = game.santaY + kFallPerStep;
        swayPhase = swayPhase + kSwayPhaseStep;
        game.santaX = std::cos(swayPhase) * kSwayWidth + game.santaX;
        if (hasLanded(pc.display, game)) break;
        if (key == kEscKey) {
            // Left without booking: the points stay where they were.
            pc.display.clearScreen();
            restoreDefaultSpeed(game);
            return Screen::mainMenu;
        }
    }
    if (soundIsOn(game)) pc.speaker.playMusic(kLandingTune);
    pc.display.setTextCursor(kTextRow, kTextColumn);
    pc.display.printText(kGameOverText, true);  // in the flight's colour, still selected
    pc.clock.sleepSeconds(kPauseSeconds);
    pc.display.clearScreen();
    bookPoints(game);
    return Screen::nameEntry;
}

}  // namespace zyzy

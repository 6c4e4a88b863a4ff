// SPDX-License-Identifier: MIT
// The record every screen shares, and the screens of the program as states of one machine.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "common/SpriteSheet.h"
#include "pc/Picture.h"

namespace zyzy {

struct Machine;

// The speed and the setup slider's marker position that belong together: start-up sets them,
// and every way out of a game back to the menu sets them again.
inline constexpr float kDefaultSpeed = 500;
inline constexpr float kDefaultSantaX = 160;

inline const std::string kSoundOn = "ON";
inline const std::string kSoundOff = "OFF";

// The ways the highlight's grey pulse can go.
inline constexpr float kPulseFadingDown = 1;
inline constexpr float kPulseFadingUp = 2;

// Every value that outlives a screen. Zero and empty at load; start-up sets four defaults.
struct GameState {
    std::array<float, 5> itemColour{};  // palette entry of each menu row's text
    float pulseLevel = 0;
    float pulseDirection = 0;  // kPulseFadingDown or kPulseFadingUp
    float menuChoice = 0;
    std::string soundSetting;  // "ON" or "OFF"
    float trailX = 0;
    float trailY = 0;
    float speed = 0;  // pacing factor: larger is slower
    float santaX = 0;
    std::string heading;  // "right" or "left"
    float santaY = 0;
    std::int16_t points = 0;
    std::int16_t totalScore = 0;
    float level = 0;

    SpriteImage santaRight{kSantaRightRect.bufferCells};
    SpriteImage santaLeft{kSantaLeftRect.bufferCells};
    SpriteImage presentSprite{kPresentRect.bufferCells};
};

// Every tune, click and tone of the game sounds only when the switch reads exactly "ON".
inline bool soundIsOn(const GameState& game) {
    return game.soundSetting == kSoundOn;
}

// `points` and `totalScore` are 16-bit counts. The old runtime stopped the program with
// "Overflow" when a sum passed 32767; here the sum stays at 32767, a score the high-score table
// can still hold.
inline std::int16_t addPointsHeld(std::int16_t sum, std::int16_t points) {
    constexpr int kLargest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::min(sum + points, kLargest));
}

inline void restoreDefaultSpeed(GameState& game) {
    game.speed = kDefaultSpeed;
    game.santaX = kDefaultSantaX;
}

// The screens. Each screen function runs until it is done and returns the next one; nothing
// calls the next screen itself, so the chain of hand-overs never nests.
enum class Screen {
    mainMenu,
    setupScreen,
    instructionsScreen,
    quitScreen,
    highScoreScreen,
    routeInterlude,
    levelIntro,
    flightLoop,
    levelEnd,
    gameOver,
    nameEntry,
    programEnd,
};

using ScreenFunction = Screen (*)(Machine& pc, GameState& game);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The main menu: five rows in a bevelled panel inside a bevelled frame; the highlighted row
// pulses in grey, the arrows move it with a click, Enter hands over to the row's screen.
#include "menus/MainMenu.h"

#include <array>
#include <string>

#include "common/HighlightPulse.h"
#include "common/Keys.h"
#include "common/MenuRows.h"
#include "common/PaceDelay.h"
#include "machine/Machine.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {

struct MenuRow {
    const char* text;
    int cellRow;
    Screen next;
};

constexpr std::array<MenuRow, 5> kRows{{
    {"START GAME", 8, Screen::routeInterlude},
    {"INSTRUCTIONS", 10, Screen::instructionsScreen},
    {"SETUP", 12, Screen::setupScreen},
    {"HIGH SCORE", 14, Screen::highScoreScreen},
    {"QUIT GAME", 16, Screen::quitScreen},
}};
constexpr int kRowCount = static_cast<int>(kRows.size());

// Each row's text has a palette entry of its own, so that only the highlighted one pulses.
constexpr float kFirstRowEntry = 201;
constexpr float kEntryPulseLevel = 63;
constexpr float kEntryPulseDirection = kPulseFadingDown;

// The bevels: 21 outlines each, their grey climbing half a default-palette step per outline
// from the panel outwards, then falling again from the frame's inside outwards.
constexpr int kBevelWidth = 21;
constexpr float kBevelFirstGrey = 16;
constexpr float kBevelGreyStep = 0.5f;
constexpr float kFrameLeft = 20, kFrameTop = 20, kFrameRight = 300, kFrameBottom = 170;
// The band between the two bevels is filled with the grey of their facing outlines.
constexpr float kBandSeedX = 51, kBandSeedY = 51;
constexpr long kBandGrey = 26;

void drawBevels(Display& display) {
    float grey = kBevelFirstGrey;
    for (int i = 0; i < kBevelWidth; ++i) {
        grey += kBevelGreyStep;
        display.drawBox(kPanelLeft - i, kPanelTop - i, kPanelRight + i, kPanelBottom + i,
                        roundHalfEven(grey));
    }
    for (int i = 0; i < kBevelWidth; ++i) {
        grey -= kBevelGreyStep;
        display.drawBox(kFrameLeft - i, kFrameTop - i, kFrameRight + i, kFrameBottom + i,
                        roundHalfEven(grey));
    }
    display.floodFill(kBandSeedX, kBandSeedY, kBandGrey, kBandGrey);
}

void enterMenu(Machine& pc, GameState& game) {
    clearPanel(pc.display);
    for (int row = 0; row < kRowCount; ++row) game.itemColour[row] = kFirstRowEntry + row;
    game.pulseLevel = kEntryPulseLevel;
    game.pulseDirection = kEntryPulseDirection;
    game.menuChoice = 1;
    for (int row = 1; row <= kRowCount; ++row) whitenRow(pc, game, row);
    drawBevels(pc.display);
}

// A move changes the highlight by one row at most, so whitening the two rows beside the
// highlighted one, around the ring, turns the row it left back to white.
void whitenNeighbours(Machine& pc, const GameState& game) {
    for (int row = 1; row <= kRowCount; ++row) {
        float above = row == 1 ? kRowCount : row - 1;
        float below = row == kRowCount ? 1 : row + 1;
        if (game.menuChoice == above || game.menuChoice == below) whitenRow(pc, game, row);
    }
}

Screen chosenScreen(Machine& pc, const GameState& game) {
    const MenuRow& chosen = kRows.at(static_cast<std::size_t>(game.menuChoice) - 1);
    if (chosen.next == Screen::routeInterlude) pc.display.clearScreen();
    return chosen.next;
}

}  // namespace

Screen mainMenu(Machine& pc, GameState& game) {
    enterMenu(pc, game);
    for (;;) {
        std::string key = pc.keyboard.pollKey();
        if (lastCharacter(key) == kUpCode) moveHighlight(pc, game, -1);
        if (lastCharacter(key) == kDownCode) moveHighlight(pc, game, +1);
        if (key == kEnterKey) return chosenScreen(pc, game);
        if (game.menuChoice == 0) game.menuChoice = kRowCount;
        if (game.menuChoice == kRowCount + 1) game.menuChoice = 1;
        whitenNeighbours(pc, game);
        highlightPulse(pc, game);
        for (int row = 0; row < kRowCount; ++row) {
            drawRow(pc.display, kRows[row].cellRow, game.itemColour[row], kRows[row].text);
        }
        paceDelay(pc, game, kMenuPaceFactor, 0);
    }
}

}  // namespace zyzy

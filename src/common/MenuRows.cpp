// SPDX-License-Identifier: MIT
// The shared pieces of the menu-like screens.
#include "common/MenuRows.h"

#include "machine/Machine.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {
// A moved highlight starts dark and brightens.
constexpr float kMovedPulseLevel = 15;
constexpr float kMovedPulseDirection = kPulseFadingUp;

constexpr long kClickHz = 1000;
constexpr float kClickTicks = 0.08f;
}  // namespace

char lastCharacter(const std::string& key) {
    // back() on an empty string is undefined, hence the test first.
    return key.empty() ? '\0' : key.back();
}

void clearPanel(Display& display) {
    display.fillBox(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, 0);
}

// `rows` is negative for a move up. The sum is neither wrapped nor clamped here, so the caller
// keeps it on a row. The row left behind holds its last grey until whitenRow sets its entry.
void moveHighlight(Machine& pc, GameState& game, float rows) {
    game.menuChoice += rows;
    game.pulseLevel = kMovedPulseLevel;
    game.pulseDirection = kMovedPulseDirection;
    if (soundIsOn(game)) pc.speaker.playTone(kClickHz, kClickTicks);
}

void whitenRow(Machine& pc, const GameState& game, int row) {
    // `row` must be 1 to 5: it indexes the five colours unchecked.
    pc.display.setPaletteEntry(roundHalfEven(game.itemColour[row - 1]), kWhite);
}

void drawRow(Display& display, int cellRow, float colour, const std::string& text) {
    display.setTextCursor(cellRow, kRowColumn);
    display.setTextColour(roundHalfEven(colour));
    display.printText(text, true);
}

}  // namespace zyzy

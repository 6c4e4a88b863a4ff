// SPDX-License-Identifier: MIT
// The high-score screen inside the menu's panel: the table read once, then every pass prints
// it again under a title whose palette entry pulses, until Enter.
#include "scores/HighScoreScreen.h"

#include <string_view>

#include "common/HighlightPulse.h"
#include "common/Keys.h"
#include "common/MenuRows.h"
#include "common/PaceDelay.h"
#include "machine/Machine.h"
#include "pc/Rounding.h"
#include "scores/HighScoreFile.h"

namespace zyzy {

namespace {

constexpr const char* kTitle = "HIGHSCORE";
constexpr int kTitleRow = 7;
constexpr int kTitleColumn = 17;
constexpr int kRowSpacing = 2;  // table row k stands on text row 7 + 2k
constexpr int kNameColumn = 15;
constexpr int kScoreColumn = 23;
constexpr long kTableColour = 15;

constexpr float kPaceFactor = 10;
constexpr int kPaceFirst = 1;

void printLine(Display& display, int row, int column, std::string_view text) {
    display.setTextCursor(row, column);
    display.printText(text, true);
}

// A name longer than the rest of its row starts on the free row below; the score still goes
// to its column on the table's row, over what a long name put there.
void printTable(Display& display, const HighScoreTable& table) {
    for (std::size_t k = 1; k <= table.size(); ++k) {
        const HighScoreRow& row = table[k - 1];
        const int textRow = kTitleRow + kRowSpacing * static_cast<int>(k);
        printLine(display, textRow, kNameColumn, row.name);
        printLine(display, textRow, kScoreColumn, formatInteger(row.score));
    }
}

}  // namespace

Screen highScoreScreen(Machine& pc, GameState& game) {
    clearPanel(pc.display);
    const HighScoreTable table = readHighScores(pc.writableFolder);
    // The title keeps the colour of the menu's first row, whichever row was highlighted.
    const long titleColour = roundHalfEven(game.itemColour[0]);
    do {
        pulseStep(game);
        pc.display.setPaletteEntry(titleColour, greyColour(game.pulseLevel));
        pc.display.setTextColour(titleColour);
        printLine(pc.display, kTitleRow, kTitleColumn, kTitle);
        pc.display.setTextColour(kTableColour);
        printTable(pc.display, table);
        paceDelay(pc, game, kPaceFactor, kPaceFirst);
    } while (pc.keyboard.pollKey() != kEnterKey);
    return Screen::mainMenu;
}

}  // namespace zyzy

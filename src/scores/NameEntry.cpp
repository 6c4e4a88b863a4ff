// SPDX-License-Identifier: MIT
// The name entry after a game over: the table is read, a total above row 5 asks for a name
// and goes in below the rows that score as much or more, and the table is written back.
#include "scores/NameEntry.h"

#include "machine/Machine.h"
#include "scores/HighScoreFile.h"
#include "scores/LineEntry.h"

namespace zyzy {

namespace {

constexpr int kPromptRow = 10;
constexpr int kPromptColumn = 15;
constexpr int kNameRow = 12;
constexpr int kNameColumn = 17;
constexpr const char* kPrompt = "INPUT NAME:";

// A game hands back to the menu with no points of a level and the default speed.
void leaveGame(GameState& game) {
    restoreDefaultSpeed(game);
    game.points = 0;
}

}  // namespace

// The texts appear in the colour the flight left in effect; the screen sets none of its own.
Screen nameEntry(Machine& pc, GameState& game) {
    const HighScoreTable table = readHighScores(pc.writableFolder);
    if (game.totalScore <= table.back().score) {
        pc.display.clearScreen();
        leaveGame(game);
        return Screen::mainMenu;
    }
    pc.display.setTextCursor(kPromptRow, kPromptColumn);
    pc.display.printText(kPrompt, true);
    pc.display.setTextCursor(kNameRow, kNameColumn);
    // The name may take a while: the row goes into the table as it is when Enter is pressed,
    // with whatever another game booked meanwhile.
    enterHighScore({upperCased(lineEntry(pc)), game.totalScore}, table, pc.writableFolder);
    leaveGame(game);
    return Screen::mainMenu;
}

}  // namespace zyzy

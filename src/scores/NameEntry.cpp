// The name entry after a game over: the table is read, a total above row 5 asks for a name
// and goes in below the rows that score as much or more, and the table is written back.
#include "scores/NameEntry.h"

#include <algorithm>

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

// The first row with a lower score takes the new one; the rows below move down one and the
// last falls off. A row with the same score stays above the new one.
void insertRow(HighScoreTable& table, HighScoreRow row) {
    const auto lower = std::find_if(table.begin(), table.end(),
                                    [&](const HighScoreRow& old) { return old.score < row.score; });
    if (lower == table.end()) return;
    std::move_backward(lower, table.end() - 1, table.end());
    *lower = std::move(row);
}

// A game hands back to the menu with no points of a level and the default speed.
void leaveGame(GameState& game) {
    restoreDefaultSpeed(game);
    game.points = 0;
}

}  // namespace

// The texts appear in the colour the flight left in effect; the screen sets none of its own.
Screen nameEntry(Machine& pc, GameState& game) {
    HighScoreTable table = readHighScores(pc.writableFolder);
    if (game.totalScore <= table.back().score) {
        pc.display.clearScreen();
        leaveGame(game);
        return Screen::mainMenu;
    }
    pc.display.setTextCursor(kPromptRow, kPromptColumn);
    pc.display.printText(kPrompt, true);
    pc.display.setTextCursor(kNameRow, kNameColumn);
    insertRow(table, {upperCased(lineEntry(pc)), game.totalScore});
    writeHighScores(table, pc.writableFolder);
    leaveGame(game);
    return Screen::mainMenu;
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The name entry on the headless PC in a folder with a table: who enters, where the new row
// goes, the bytes written back, and the game state the menu gets.
#include "scores/NameEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExpectRaises.h"
#include "HeadlessPc.h"
#include "ScoresFolder.h"
#include "ScreenText.h"
#include "TypedKeys.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

// Set before the name entry starts and looked for in its text afterwards, which shows that the
// prompt and the typed name keep the colour they find.
constexpr int kFlightInk = 27;

using NameEntry = ScoresFolder;

// The state a lost game leaves: the flight's text colour, a level's points, a changed speed.
struct AfterGameOver {
    // `typing` becomes the key script of the PC. The display and game values are set before
    // nameEntry runs, so that the tests can tell what it resets from what it keeps.
    AfterGameOver(std::int16_t total, const std::vector<std::string>& typing)
        : run(scriptOf(typing)) {
        run.pc.display.setDisplayMode(DisplayMode::mode320x200);
        run.pc.display.setTextColour(kFlightInk);
        game.totalScore = total;
        game.points = 40;
        game.level = 3;
        game.speed = 800;
        game.santaX = 48;
    }
    HeadlessPc run;
    GameState game;
};

// The points, speed and position go back to their starting values, while the total and the level
// must survive the way to the menu.
void expectBackToTheMenu(const GameState& game, std::int16_t total) {
    EXPECT_EQ(game.points, 0);
    EXPECT_EQ(game.speed, kDefaultSpeed);
    EXPECT_EQ(game.santaX, kDefaultSantaX);
    EXPECT_EQ(game.totalScore, total);
    EXPECT_EQ(game.level, 3);
}

}  // namespace

// The totals cover the last row, a tie and the top. A tie goes below the older row, so 200 lands
// under DASHER, and the former fifth row drops out each time. The name is stored in capitals.
TEST_F(NameEntry, TheNewRowGoesBelowTheRowsThatScoreAsMuch) {
    const struct {
        std::int16_t total;
        std::string file;
    } cases[] = {
        {51,
         "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n\"PRANCER\",100\r\n"
         "\"SANTA\",51\r\n"},
        {200,
         "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"SANTA\",200\r\n\"DANCER\",150\r\n"
         "\"PRANCER\",100\r\n"},
        {301,
         "\"SANTA\",301\r\n\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",150\r\n"
         "\"PRANCER\",100\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        // Written anew for each case, since nameEntry changes the file.
        writeTableFile(kTableBytes);
        AfterGameOver after(c.total, {"\"santa\"", "Enter"});
        EXPECT_EQ(nameEntry(after.run.pc, after.game), Screen::mainMenu);
        EXPECT_EQ(tableFileBytes(), c.file);
        expectBackToTheMenu(after.game, c.total);
        const Display& screen = after.run.pc.display;
        EXPECT_TRUE(showsText(screen, 10, 15, "INPUT NAME:", kFlightInk));
        EXPECT_TRUE(showsText(screen, 12, 17, "santa", kFlightInk)) << "shown as typed";
    }
}

// A total of 50 only equals row five, and a tie does not earn a place; 51 in the test above does.
TEST_F(NameEntry, ATotalNotAboveRowFiveLeavesTheFileAlone) {
    writeTableFile(kTableBytes);
    AfterGameOver after(50, {"\"santa\"", "Enter"});
    // Paints the screen a colour other than 0, so that the check for zeros below proves the
    // clearing.
    after.run.pc.display.fillBox(0, 0, 319, 199, 7);
    EXPECT_EQ(nameEntry(after.run.pc, after.game), Screen::mainMenu);
    EXPECT_EQ(tableFileBytes(), kTableBytes);
    expectBackToTheMenu(after.game, 50);
    const std::vector<std::uint8_t>& pixels = after.run.pc.display.pixels();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; }))
        << "the screen is cleared";
    EXPECT_LT(after.run.backend.now(), 0.1) << "no name was asked for";
}

// Quotes typed around a name are dropped and let it hold a comma. Without them the comma makes the
// answer invalid, and the name is asked for again. Enter alone stores an empty name.
TEST_F(NameEntry, NamesAsTheFileKeepsThem) {
    const struct {
        std::vector<std::string> typing;
        std::string row1;
    } cases[] = {
        {{"Enter"}, "\"\",999\r\n"},
        {{"\"\\\"ho, ho\\\"\"", "Enter"}, "\"HO, HO\",999\r\n"},
        // A quote inside the name would end it early in the file: it becomes an apostrophe.
        {{"\"say \\\"hi\\\"\"", "Enter"}, "\"SAY 'HI'\",999\r\n"},
        {{"\"ho, ho\"", "Enter", "\"elf\"", "Enter"}, "\"ELF\",999\r\n"},  // Redo from start
    };
    for (const auto& c : cases) {
        writeTableFile(kTableBytes);
        AfterGameOver after(999, c.typing);
        nameEntry(after.run.pc, after.game);
        // 999 beats all rows, so the new row comes first and the old table follows, cut just
        // before VIXEN.
        EXPECT_EQ(tableFileBytes(), c.row1 + kTableBytes.substr(0, kTableBytes.find("\"VIXEN")));
        // Reads the file back: a comma inside a stored name must not shift the rows after it.
        EXPECT_EQ(readHighScores()[4], (HighScoreRow{"PRANCER", 100}));
    }
}

// No table is written first, so the error has to come from nameEntry itself, even with a
// qualifying total and a name ready to be typed.
TEST_F(NameEntry, AMissingTableEndsTheProgram) {
    AfterGameOver after(999, {"\"santa\"", "Enter"});
    expectRaises(kFileNotFound, [&] { nameEntry(after.run.pc, after.game); });
}

}  // namespace zyzy

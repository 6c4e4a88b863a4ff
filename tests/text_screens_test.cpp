// SPDX-License-Identifier: MIT
// The instructions page and the quit screen: their texts at their cells, the wait that only
// Enter ends, and the display modes on the way out.
#include <gtest/gtest.h>

#include <string>

#include "ScreenRun.h"
#include "ScreenText.h"
#include "menus/InstructionsScreen.h"
#include "menus/QuitScreen.h"

namespace zyzy {

TEST(InstructionsScreen, ShowsTheElevenTextsInTheLargeModeUntilEnter) {
    // Keys other than Enter, Esc included, are dropped; the page is looked at before Enter.
    struct Line {
        int row;
        int column;
        const char* text;
    };
    const Line page[] = {
        {4, 32, "INSTRUCTIONS"},
        {7, 6, "Your mission is to drop X-mas presents into the houses chimneys. "},
        {9, 6, "You drop the presents by pressing spacebar. When you hit a chimney you"},
        {11, 6, "will recive five or more points, and some extra time."},
        {13, 6, "If you have collected enough points when the time is up you make it"},
        {15, 6, "to the next level."},
        {17, 6, "On the top of the screen you'll find three numbers."},
        {19, 6, "The first one shows how many points you have collected."},
        {21, 6, "The second one which direciton and how hard the wind is."},
        {23, 6, "And the last one how much time you have left."},
        {25, 6, "GOOD LUCK; and remember dont let any children down!"},
    };
    RecordingPc run("at 1 key Esc\nat 2 key x\nat 3 key Space\nat 4 key Enter\n");
    Display& display = run.pc.display;
    display.setDisplayMode(DisplayMode::mode320x200);
    display.setTextColour(4);  // the page's white comes from the mode change alone
    GameState game;
    Display shown;
    run.backend.onEachWait = [&] {
        if (display.mode() == DisplayMode::mode640x480) shown = display;
    };
    EXPECT_EQ(instructionsScreen(run.pc, game), Screen::mainMenu);
    EXPECT_GE(run.backend.now(), 4.0);
    ASSERT_EQ(shown.mode(), DisplayMode::mode640x480);
    int lit = 0;
    for (std::uint8_t pixel : shown.pixels()) lit += pixel != 0;
    int expectedLit = 0;
    for (const Line& line : page) {
        EXPECT_TRUE(showsText(shown, line.row, line.column, line.text, 15));
        Display alone;
        alone.setDisplayMode(DisplayMode::mode640x480);
        alone.setTextCursor(line.row, line.column);
        alone.printText(line.text, true);
        for (std::uint8_t pixel : alone.pixels()) expectedLit += pixel != 0;
    }
    EXPECT_EQ(lit, expectedLit) << "something more than the eleven texts is shown";
    // Back in the game's mode, cleared, for the menu to draw itself anew.
    EXPECT_EQ(display.mode(), DisplayMode::mode320x200);
    for (std::uint8_t pixel : display.pixels()) ASSERT_EQ(pixel, 0);
}

TEST(QuitScreen, ThanksAndCreditsThenABlankLargeScreen) {
    RecordingPc run("at 1 key Esc\nat 2 key q\nat 3 key Enter\n");
    Display& display = run.pc.display;
    display.setDisplayMode(DisplayMode::mode320x200);
    display.fillBox(0, 0, 319, 199, 26);  // the menu's band: cleared away
    display.setTextColour(201);
    GameState game;
    Display shown;
    run.backend.onEachWait = [&] { shown = display; };
    EXPECT_EQ(quitScreen(run.pc, game), Screen::programEnd);
    EXPECT_GE(run.backend.now(), 3.0);
    EXPECT_TRUE(showsText(shown, 7, 1, "      Thanks for playing ZY ZY ZY", 15));
    // Two credit lines of white text on rows 9 and 11, each six blanks in, within the 40
    // columns; nothing anywhere else.
    for (int y = 0; y < shown.height(); ++y) {
        int row = y / 8 + 1;
        for (int x = 0; x < shown.width(); ++x) {
            int pixel = shown.pixelAt(x, y);
            bool textRow = row == 7 || row == 9 || row == 11;
            ASSERT_EQ(pixel, textRow && x >= 48 && pixel != 0 ? 15 : 0) << x << "," << y;
        }
    }
    for (int row : {9, 11}) {
        int lit = 0;
        for (int y = 8 * (row - 1); y < 8 * row; ++y) {
            for (int x = 48; x < 56; ++x) lit += shown.pixelAt(x, y) != 0;
        }
        EXPECT_GT(lit, 0) << "row " << row << " starts in column 7";
    }
    EXPECT_EQ(display.mode(), DisplayMode::mode640x480);
    for (std::uint8_t pixel : display.pixels()) ASSERT_EQ(pixel, 0);
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The high-score screen on the headless PC: the cleared panel, the rows at their cells, long
// names as the printing rule places them, the pulsing title, Enter back to the menu.
#include "scores/HighScoreScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "ExpectRaises.h"
#include "HeadlessPc.h"
#include "ScoresFolder.h"
#include "ScreenText.h"
#include "common/HighlightPulse.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

constexpr int kMenuGrey = 7;
constexpr int kTitleEntry = 201;

using HighScoreScreen = ScoresFolder;

// The screen as the menu leaves it: a grey page, its rows' palette entries, the highlight on
// HIGH SCORE, the pulse restarted by the move there.
struct FromTheMenu {
    explicit FromTheMenu(const std::string& script) : run(script) {
        run.pc.display.setDisplayMode(DisplayMode::mode320x200);
        run.pc.display.fillBox(0, 0, 319, 199, kMenuGrey);
        game.itemColour = {201, 202, 203, 204, 205};
        game.menuChoice = 4;
        game.pulseLevel = 15;
        game.pulseDirection = 2;
        game.speed = kDefaultSpeed;
    }
    HeadlessPc run;
    GameState game;
};

}  // namespace

TEST_F(HighScoreScreen, ShowsTheFiveRowsUnderThePulsingTitle) {
    const std::string longName(30, 'N');
    writeTableFile("\"" + longName + "\",900\r\n\"ABCDEFGHIJKL\",5\r\n\"\",0\r\n\"ELF\",-7\r\n" +
                   "\"DONNER\",-32768\r\n");
    FromTheMenu menu("at 1 key Esc\nat 1.5 key Enter\n");
    EXPECT_EQ(highScoreScreen(menu.run.pc, menu.game), Screen::mainMenu);
    EXPECT_LT(menu.run.backend.now(), 1.5 + 0.04) << "Enter is taken at the next pass";

    const Display& screen = menu.run.pc.display;
    EXPECT_TRUE(showsText(screen, 7, 17, "HIGHSCORE", kTitleEntry));
    // Too long for columns 15 to 40: the name runs on the free row below.
    EXPECT_TRUE(showsText(screen, 9, 15, "        ", 15));
    EXPECT_TRUE(showsText(screen, 10, 1, longName, 15));
    EXPECT_TRUE(showsText(screen, 9, 23, " 900 ", 15));
    // Longer than 8: the score covers the middle of the name, its end stays visible.
    EXPECT_TRUE(showsText(screen, 11, 15, "ABCDEFGH 5 L", 15));
    EXPECT_TRUE(showsText(screen, 13, 15, "         0 ", 15));
    EXPECT_TRUE(showsText(screen, 15, 15, "ELF     -7 ", 15));
    EXPECT_TRUE(showsText(screen, 17, 15, "DONNER  -32768 ", 15));

    // The panel's inside is cleared, its frame and the page around it are not.
    EXPECT_EQ(screen.pixelAt(105, 45), 0);
    EXPECT_EQ(screen.pixelAt(225, 140), 0);
    EXPECT_EQ(screen.pixelAt(104, 45), kMenuGrey);
    EXPECT_EQ(screen.pixelAt(226, 140), kMenuGrey);
    EXPECT_EQ(screen.pixelAt(105, 141), kMenuGrey);

    // The title's entry took the grey of the pulse's last step, which after a move runs
    // between 5 and 50; the highlighted row's entry was left alone.
    EXPECT_EQ(screen.palette()[kTitleEntry], greyColour(menu.game.pulseLevel));
    EXPECT_GE(menu.game.pulseLevel, 5);
    EXPECT_LE(menu.game.pulseLevel, 50);
    EXPECT_EQ(screen.palette()[204], defaultPalette(DisplayMode::mode320x200)[204]);
}

TEST_F(HighScoreScreen, ABadTableEndsTheProgramBeforeAnyText) {
    FromTheMenu menu("at 1 key Enter\n");
    expectRaises(kFileNotFound, [&] { highScoreScreen(menu.run.pc, menu.game); });
    EXPECT_EQ(menu.run.pc.display.pixelAt(160, 60), 0) << "the panel is cleared first";
    EXPECT_TRUE(showsText(menu.run.pc.display, 7, 17, "         ", 0));
}

}  // namespace zyzy

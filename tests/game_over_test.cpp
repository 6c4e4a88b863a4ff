// SPDX-License-Identifier: MIT
// A lost level: the sleigh's swaying fall over the village, what stops it, the bottom edge,
// "GAME OVER!" with the points booked, and Esc during the fall.
#include "levels/GameOver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelScreens.h"
#include "levels/Sleigh.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {

using GameOver = LevelScreenTest;

const std::vector<std::uint8_t> kBlackScreen(320 * 200, 0);

// A lost level as the flight loop leaves it: the sleigh drawn at (x, y), the HUD's colour on.
void sleighAt(GameOnPc& run, const std::string& heading, float x, float y) {
    run.game.heading = heading;
    run.game.santaX = x;
    run.game.santaY = y;
    run.game.points = 42;
    run.game.totalScore = 100;
    run.pc.display.setTextColour(27);
    drawSleigh(run.pc, run.game);
}

// Black with full-width bands of one colour at the given rows.
void bandsAt(Display& display, std::initializer_list<std::pair<int, int>> rowsAndColours) {
    display.clearScreen();
    for (auto [row, colour] : rowsAndColours) display.drawLine(0, row, 319, row, colour);
}

bool fallsThrough(int index) {
    return index == 0 || index == 1 || index == 15;
}

}  // namespace

TEST_F(GameOver, TheSleighSwaysDownOntoTheVillageThenGameOverStandsOverThePicture) {
    struct Case {
        const char* heading;
        float x, y;
        std::string sound;
    };
    const Display village = pictureDisplay("level1.zy");
    for (Case c : {Case{"right", 40, 30, kSoundOn}, Case{"left", 151.3f, 33, kSoundOn},
                   Case{"right", 262.7f, 27, kSoundOn}, Case{"left", 200, 36, kSoundOff}}) {
        SCOPED_TRACE(c.x);
        // The longest fall takes about a second; the pause after it is 2 seconds.
        GameOnPc run("at 1.5 shot landed\n", shots());
        loadPicture(run.pc.display, "level1.zy");
        run.game.soundSetting = c.sound;
        sleighAt(run, c.heading, c.x, c.y);
        ASSERT_EQ(gameOver(run.pc, run.game), Screen::nameEntry);

        // Every step's test point 10 rows below the corner saw the night, the last one did not.
        float x = c.x, y = c.y, phase = 0;
        for (;;) {
            y += 2;
            phase += 0.5f;
            x = std::cos(phase) * 0.9f + x;
            if (!fallsThrough(village.readPixel(x, y + 10))) break;
            ASSERT_LT(y, 184);
        }
        EXPECT_EQ(run.game.santaX, x);
        EXPECT_EQ(run.game.santaY, y);

        Display expected = pictureDisplay("level1.zy");
        expected.setTextColour(27);
        expected.setTextCursor(10, 17);
        expected.printText("GAME OVER!", true);
        EXPECT_EQ(run.shot("landed").indices, expected.pixels());
        EXPECT_EQ(run.pc.display.pixels(), kBlackScreen);
        EXPECT_EQ(run.game.totalScore, 142);

        run.playOut();
        const std::vector<SoundEntry> tunes =
            c.sound == kSoundOn
                ? musicEntries({"o1mbt255l60dcbagfefgabcd", "o2mbt255l40dcbagfefgabcd"})
                : std::vector<SoundEntry>{};
        EXPECT_EQ(entriesOf(run.sounds), tunes);
    }
}

TEST_F(GameOver, OnlyThePaletteIndexUnderTheSleighStopsIt) {
    struct Case {
        int index;
        float landsAt;  // santaY
    };
    // Entry 16 is made as black as entry 0: the fall still stops on it. A band at row 140 stops
    // the sleigh at 130; one it falls through leaves it to the band of colour 2 at row 180.
    for (Case c :
         {Case{1, 170}, Case{15, 170}, Case{0, 170}, Case{16, 130}, Case{2, 130}, Case{255, 130}}) {
        SCOPED_TRACE(c.index);
        GameOnPc run;
        run.pc.display.setPaletteEntry(16, paletteColour(0, 0, 0));
        bandsAt(run.pc.display, {{140, c.index}, {180, 2}});
        sleighAt(run, kHeadingRight, 100, 30);
        ASSERT_EQ(gameOver(run.pc, run.game), Screen::nameEntry);
        EXPECT_EQ(run.game.santaY, c.landsAt);
    }
}

TEST_F(GameOver, ASkyDownToTheBottomLandsTheSleighOnTheBottomEdge) {
    struct Case {
        const char* heading;
        float startY;
        float landsAt;  // the first place where the sprite would no longer fit
    };
    for (Case c : {Case{"left", 30, 186}, Case{"left", 31, 185}, Case{"right", 31, 187},
                   Case{"right", 30, 186}}) {
        SCOPED_TRACE(c.heading);
        SCOPED_TRACE(c.startY);
        GameOnPc run;
        sleighAt(run, c.heading, 150, c.startY);
        ASSERT_EQ(gameOver(run.pc, run.game), Screen::nameEntry);
        EXPECT_EQ(run.game.santaY, c.landsAt);
        EXPECT_EQ(run.game.totalScore, 142);
    }
}

TEST_F(GameOver, EscDuringTheFallLeavesForTheMenuUnbookedButNotInTheLandingStep) {
    struct Case {
        int groundRow;  // the first step tests row 42
        Screen next;
    };
    for (Case c : {Case{44, Screen::mainMenu}, Case{42, Screen::nameEntry}}) {
        SCOPED_TRACE(c.groundRow);
        GameOnPc run("at 0 key Esc\n");
        run.backend.waitUntil(0.001);  // the key waits for the first step
        bandsAt(run.pc.display, {{c.groundRow, 2}});
        sleighAt(run, kHeadingLeft, 100, 30);
        run.game.speed = 300;
        ASSERT_EQ(gameOver(run.pc, run.game), c.next);
        EXPECT_EQ(run.game.points, 42);
        EXPECT_EQ(run.pc.display.pixels(), kBlackScreen);
        if (c.next == Screen::mainMenu) {
            EXPECT_EQ(run.game.speed, 500);
            EXPECT_EQ(run.game.santaX, 160);
            EXPECT_EQ(run.game.totalScore, 100);
            EXPECT_LT(run.now(), 0.1);
        } else {
            EXPECT_EQ(run.game.speed, 300);
            EXPECT_EQ(run.game.totalScore, 142);
        }
    }
}

TEST_F(GameOver, EscOverTheVillageEndsTheFallAtOnce) {
    GameOnPc run("at 0.1 key Esc\n");
    loadPicture(run.pc.display, "level1.zy");
    sleighAt(run, kHeadingRight, 120, 30);
    ASSERT_EQ(gameOver(run.pc, run.game), Screen::mainMenu);
    // The key arrived during the eighth step and was read at the top of the ninth.
    EXPECT_NEAR(run.now(), 9 * 2 * 1001 / 150000.0, 0.001);
    EXPECT_EQ(run.game.santaY, 30 + 9 * 2);
    EXPECT_EQ(run.pc.display.pixels(), kBlackScreen);
}

}  // namespace zyzy

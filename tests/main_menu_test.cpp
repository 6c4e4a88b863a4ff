// SPDX-License-Identifier: MIT
// The main menu: its panel and frame, the pulse, the moves with and without the click, and
// Enter on each row; then the whole program's way to each screen and back.
#include "menus/MainMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ScreenRun.h"
#include "common/HighlightPulse.h"
#include "program/Program.h"

namespace zyzy {

namespace {

const PaletteColour kWhite = paletteColour(63, 63, 63);

std::vector<PaletteColour> greys(std::vector<int> levels) {
    std::vector<PaletteColour> colours;
    for (int level : levels) colours.push_back(greyColour(level));
    return colours;
}

// The first `n` values of `values`.
std::vector<PaletteColour> firstOf(const std::vector<PaletteColour>& values, std::size_t n) {
    return {values.begin(), values.begin() + static_cast<long>(std::min(n, values.size()))};
}

std::string keys(const std::vector<std::string>& names) {
    return KeyScript().pressEach(names);
}

}  // namespace

TEST(MainMenu, DrawsTheBevelledPanelAndFrameAndTheFiveRows) {
    RecordingPc run("at 0.5 key Down\nat 1 key Enter\n");
    GameState game = menuState();
    run.pc.display.setDisplayMode(DisplayMode::mode320x200);
    run.pc.display.fillBox(0, 0, 319, 199, 250);  // what the title left: covered, not cleared
    mainMenu(run.pc, game);
    const Display& display = run.pc.display;
    const std::array<int, 21> panel{16, 17, 18, 18, 18, 19, 20, 20, 20, 21, 22,
                                    22, 22, 23, 24, 24, 24, 25, 26, 26, 26};
    const std::array<int, 21> frame{26, 26, 25, 24, 24, 24, 23, 22, 22, 22, 21,
                                    20, 20, 20, 19, 18, 18, 18, 17, 16, 16};
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(display.pixelAt(105 - i, 92), panel[i]) << "panel outline " << i;
        EXPECT_EQ(display.pixelAt(165, 140 + i), panel[i]) << "panel outline " << i;
        EXPECT_EQ(display.pixelAt(20 - i, 92), frame[i]) << "frame outline " << i;
        EXPECT_EQ(display.pixelAt(160, 20 - i), frame[i]) << "frame outline " << i;
        if (300 + i < 320) {
            EXPECT_EQ(display.pixelAt(300 + i, 92), frame[i]) << "clipped frame outline " << i;
        }
    }
    // The band between them is filled; the panel's inside is black around the rows.
    for (Point band : {Point{51, 51}, Point{21, 21}, Point{299, 169}, Point{160, 165}}) {
        EXPECT_EQ(display.pixelAt(band.x, band.y), 26) << band.x << "," << band.y;
    }
    EXPECT_EQ(display.pixelAt(106, 46), 0);
    EXPECT_EQ(display.pixelAt(224, 139), 0);
    EXPECT_EQ(display.pixelAt(0, 199), 250);  // below the frame nothing is drawn
    // Each row's text in its own palette entry, at its cells and nowhere beside them.
    const std::array<std::pair<int, int>, 5> rows{{{8, 10}, {10, 12}, {12, 5}, {14, 10}, {16, 9}}};
    for (int row = 0; row < 5; ++row) {
        auto [cellRow, length] = rows[row];
        int lit = 0;
        for (int y = 8 * (cellRow - 1); y < 8 * cellRow; ++y) {
            for (int x = 8 * 14; x < std::min(8 * (16 + length), 225); ++x) {
                int pixel = display.pixelAt(x, y);
                bool inText = x >= 8 * 15 && x < 8 * (15 + length);
                ASSERT_EQ(pixel, inText && pixel != 0 ? 201 + row : 0) << x << "," << y;
                lit += pixel != 0;
            }
        }
        EXPECT_GT(lit, 8 * length) << "row " << row + 1;
    }
}

TEST(MainMenu, TheHighlightPulsesAndAMoveStartsTheNewRowDark) {
    RecordingPc run("at 1 key Down\nat 2 key Enter\n");
    GameState game = menuState();
    run.pc.display.setDisplayMode(DisplayMode::mode320x200);
    EXPECT_EQ(mainMenu(run.pc, game), Screen::instructionsScreen);
    std::vector<PaletteColour> first = run.history(201);
    EXPECT_EQ(firstOf(first, 20), greys({58, 53, 48, 43, 38, 33, 28, 23, 18, 13,
                                         8,  13, 18, 23, 28, 33, 38, 43, 48, 43}));
    EXPECT_EQ(first.back(), kWhite);  // the row left behind
    std::vector<PaletteColour> second = run.history(202);
    ASSERT_GT(second.size(), 19u);
    EXPECT_EQ(second.front(), kWhite);
    EXPECT_EQ(std::vector(second.begin() + 1, second.begin() + 19),
              greys({20, 25, 30, 35, 40, 45, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 10, 15}));
    for (int entry : {203, 204, 205}) {
        EXPECT_EQ(run.history(entry), std::vector<PaletteColour>{kWhite}) << entry;
    }
}

TEST(MainMenu, UpAndDownMoveAroundTheRingAndClickOnlyWithTheSoundOn) {
    struct Case {
        std::vector<std::string> keys;
        Screen chosen;
        int moves;
    };
    const Case cases[] = {
        {{"Up"}, Screen::quitScreen, 1},
        {{"Up", "Down"}, Screen::routeInterlude, 2},
        {{"Down", "Down", "Down", "Down", "Down"}, Screen::routeInterlude, 5},
        {{"Down", "Down", "Down"}, Screen::highScoreScreen, 3},
        {{"Down", "Down"}, Screen::setupScreen, 2},
        {{"H"}, Screen::quitScreen, 1},          // a capital H is Up
        {{"P"}, Screen::instructionsScreen, 1},  // a capital P is Down
        {{"h", "p", "Esc", "Left", "Right", "x"}, Screen::routeInterlude, 0},
    };
    for (const Case& c : cases) {
        for (const std::string& sound : {kSoundOn, kSoundOff}) {
            std::vector<std::string> names = c.keys;
            names.push_back("Enter");
            RecordingPc run(keys(names));
            GameState game = menuState(sound);
            run.pc.display.setDisplayMode(DisplayMode::mode320x200);
            std::string what = names.front() + " ... with sound " + sound;
            EXPECT_EQ(mainMenu(run.pc, game), c.chosen) << what;
            EXPECT_EQ(run.clicks(), sound == kSoundOn ? c.moves : 0) << what;
        }
    }
}

TEST(MainMenu, OnlyStartGameClearsTheScreenBeforeHandingOver) {
    for (int downs = 0; downs < 5; ++downs) {
        std::vector<std::string> names(downs, "Down");
        names.push_back("Enter");
        RecordingPc run(keys(names));
        GameState game = menuState();
        run.pc.display.setDisplayMode(DisplayMode::mode320x200);
        mainMenu(run.pc, game);
        EXPECT_EQ(run.pc.display.pixelAt(51, 51), downs == 0 ? 0 : 26) << downs;
    }
    // START GAME leaves the level and the total as they were.
    RecordingPc run("at 0.5 key Enter\n");
    GameState game = menuState();
    game.level = 2;
    game.totalScore = 120;
    run.pc.display.setDisplayMode(DisplayMode::mode320x200);
    mainMenu(run.pc, game);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.totalScore, 120);
}

using WholeProgram = InGameFolder;

// From the title (skipped) through the screens of this folder's rows and back to a menu
// started afresh; the game and the high-score table have their own tests.
TEST_F(WholeProgram, TheInstructionsAndTheSetupLeadBackToAFreshMenu) {
    struct Case {
        const char* name;
        std::vector<std::string> thereAndBack;
        bool largeMode;  // the screen reached is shown in the 640x480 mode
    };
    const Case cases[] = {
        {"instructions", {"Down", "Enter", "Esc", "x", "Enter"}, true},
        {"setup", {"Down", "Down", "Enter", "Up", "Enter"}, false},
    };
    for (const Case& c : cases) {
        // Back in the menu, whose highlight is on START GAME again: Up, Enter, Enter quits.
        KeyScript script;
        script.press("Esc").pause(1).pressEach(c.thereAndBack).pressEach({"Up", "Enter", "Enter"});
        RecordingPc run(script);
        EXPECT_EQ(runProgram(run.pc), 0) << c.name;
        EXPECT_GE(run.backend.now(), script.lastPress())
            << c.name << ": the last Enter ended the program";
        EXPECT_EQ(run.pc.display.mode(), DisplayMode::textMode) << c.name;
        int large = 0;
        for (DisplayMode mode : run.backend.modes) large += mode == DisplayMode::mode640x480;
        EXPECT_EQ(large > 0, c.largeMode) << c.name;
        // Only the first pass of a fresh menu shows START GAME at grey 58.
        std::vector<PaletteColour> startRow = run.history(201);
        EXPECT_EQ(std::count(startRow.begin(), startRow.end(), greyColour(58)), 2)
            << c.name << ": after start-up, and after the way back";
    }
}

}  // namespace zyzy

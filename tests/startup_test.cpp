// SPDX-License-Identifier: MIT
// Start-up on the headless PC: the defaults, the sprites, the break keys, and pacing.
#include "menus/StartUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "HeadlessPc.h"
#include "InGameFolder.h"
#include "ScratchFolder.h"
#include "common/PaceDelay.h"
#include "pc/RuntimeError.h"
#include "program/Program.h"

namespace zyzy {

using StartUp = InGameFolder;

TEST_F(StartUp, SetsTheDefaultsAndCutsOutTheSprites) {
    HeadlessPc run;
    GameState game;
    EXPECT_EQ(startUp(run.pc, game), Screen::mainMenu);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.santaX, 160);
    EXPECT_EQ(game.soundSetting, "ON");
    EXPECT_EQ(game.speed, 500);
    EXPECT_EQ(game.points, 0);
    EXPECT_EQ(game.totalScore, 0);
    EXPECT_EQ(game.heading, "");
    EXPECT_EQ(game.santaRight.width(), 30);
    EXPECT_EQ(game.santaRight.height(), 15);
    EXPECT_EQ(game.santaLeft.width(), 31);
    EXPECT_EQ(game.santaLeft.height(), 16);
    EXPECT_EQ(game.presentSprite.width(), 7);
    EXPECT_EQ(game.presentSprite.height(), 9);
    // The sheet was shown only between loading and clearing: the title's dim logo is left.
    EXPECT_EQ(run.pc.display.mode(), DisplayMode::mode320x200);
    for (std::uint8_t pixel : run.pc.display.pixels()) {
        ASSERT_TRUE(pixel == 0 || pixel == 250 || pixel == 251) << int{pixel};
    }
}

TEST(StartUpTraps, EachBreakKeyOfTheTableHasItsSlot) {
    struct Case {
        int slot;
        bool capsLock;
        bool numLock;
        const char* key;
    };
    const Case cases[] = {
        {15, true, true, "Ctrl+Pause"},
        {16, false, false, "Ctrl+Pause"},
        {17, false, true, "Ctrl+Pause"},
        {18, true, false, "Ctrl+Pause"},
        {19, false, false, "Ctrl+ScrollLock"},
        {22, true, false, "Ctrl+ScrollLock"},
        {23, false, true, "Ctrl+c"},
        {24, true, false, "Ctrl+c"},
        {25, true, true, "Ctrl+c"},
    };
    std::string script;
    double time = 1;
    for (const Case& c : cases) {
        const std::string at = "at " + std::to_string(time++) + " ";
        script += at + "lock CapsLock " + (c.capsLock ? "on\n" : "off\n");
        script += at + "lock NumLock " + (c.numLock ? "on\n" : "off\n");
        script += at + "key " + c.key + "\n";
    }
    script += "at 20 lock CapsLock off\nat 20 lock NumLock off\nat 20 key Ctrl+c\n";
    HeadlessPc run(script);
    installBreakKeyTraps(run.pc);
    // Count the firings of every slot, keeping the combinations start-up defined.
    std::map<int, int> fired;
    for (int slot = 15; slot <= 25; ++slot) {
        run.pc.keyboard.enableKeyTrap(slot, [&fired, slot] { ++fired[slot]; });
    }
    run.backend.waitUntil(21);
    for (const Case& c : cases) EXPECT_EQ(fired[c.slot], 1) << "slot " << c.slot;
    EXPECT_EQ(fired[20] + fired[21], 0);
    // Ctrl+C with no lock on is not in the table: the game sees it (name entry's Break).
    EXPECT_EQ(run.pc.keyboard.pollKey(), "\x03");
    EXPECT_EQ(run.pc.keyboard.pollKey(), "");
}

TEST_F(StartUp, AMissingSpriteSheetEndsTheProgramWithTheReport) {
    const ScratchFolder empty;
    std::filesystem::current_path(empty);
    HeadlessPc run("at 5 key Space\n");
    EXPECT_EQ(runProgram(run.pc), kExitRuntimeError);
    EXPECT_GE(run.backend.now(), 5.0);  // the report waited for the key
    std::filesystem::current_path(ZYZY_BIN_DIR);
}

// A fault that is not the runtime's error (here a screenshot that cannot be written) ends the
// run with its message and status 1 wherever it happens, the window's game thread included,
// instead of escaping it.
TEST_F(StartUp, AnUnexpectedExceptionEndsTheRunWithItsMessage) {
    HeadlessOptions options;
    options.shotsDir = "/nonexistent-folder-for-shots";
    HeadlessPc run("at 0.5 shot title\nat 5 end\n", options);
    ::testing::internal::CaptureStderr();
    int status = -1;
    EXPECT_NO_THROW(status = runProgram(run.pc));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kExitRuntimeError);
    EXPECT_NE(said.find("zyzy: cannot write PNG file '/nonexistent-folder-for-shots/"),
              std::string::npos)
        << said;
}

TEST(PaceDelay, CountsFromFirstToSpeedTimesFactor) {
    EXPECT_EQ(paceCounts(500, 10, 0), 5001);
    EXPECT_EQ(paceCounts(500, 10, 1), 5000);
    EXPECT_EQ(paceCounts(500, 5, 0), 2501);
    EXPECT_EQ(paceCounts(500, 2, 0), 1001);
    EXPECT_EQ(paceCounts(0.5f, 1, 1), 0);  // limit below the first count: none
    EXPECT_EQ(paceCounts(10.5f, 1, 0), 11);
}

TEST(PaceDelay, EachCountTakesItsTime) {
    HeadlessPc run;
    GameState game;
    game.speed = 500;
    paceDelay(run.pc, game, 5, 0);
    EXPECT_NEAR(run.backend.now(), 2501 * kSecondsPerCount, 1e-12);
}

}  // namespace zyzy

// Start-up on the headless PC: the defaults, the sprites, the break keys, and pacing.
#include "app/StartUp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "HeadlessPc.h"
#include "app/PaceDelay.h"
#include "app/Program.h"
#include "platform/RuntimeError.h"

namespace zyzy {

namespace {

// Start-up opens the game's files by their bare names in the folder of the program.
class InGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(ZYZY_BIN_DIR);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

using StartUp = InGameFolder;

}  // namespace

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
    // The sheet was shown only between loading and clearing.
    EXPECT_EQ(run.pc.display.mode(), DisplayMode::mode320x200);
    for (std::uint8_t pixel : run.pc.display.pixels()) ASSERT_EQ(pixel, 0);
}

TEST_F(StartUp, BreakKeysNeverReachTheGame) {
    HeadlessPc run(
        "at 1 key Ctrl+Pause\n"
        "at 1 lock NumLock on\nat 1 key Ctrl+Pause\nat 1 key Ctrl+c\n"
        "at 1 lock CapsLock on\nat 1 key Ctrl+c\nat 1 key Ctrl+ScrollLock\n"
        "at 1 lock NumLock off\nat 1 key Ctrl+c\nat 1 key Ctrl+Pause\n"
        "at 1 lock CapsLock off\nat 1 key Ctrl+ScrollLock\n"
        "at 1 key Ctrl+c\n");  // no lock on: not in the table, so the game sees it
    GameState game;
    startUp(run.pc, game);
    run.backend.waitUntil(2);
    EXPECT_EQ(run.pc.keyboard.pollKey(), "\x03");
    EXPECT_EQ(run.pc.keyboard.pollKey(), "");
}

TEST_F(StartUp, AMissingSpriteSheetEndsTheProgramWithTheReport) {
    auto empty = std::filesystem::temp_directory_path() / "zyzy-empty-folder";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    HeadlessPc run("at 5 key Space\n");
    EXPECT_EQ(runProgram(run.pc), kExitRuntimeError);
    EXPECT_GE(run.backend.now(), 5.0);  // the report waited for the key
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

// SPDX-License-Identifier: MIT
// The setup screen: the sound switch on a cleared panel, the slider's steps and ends, the
// moves of both states with and without the click, and the ways out.
#include "menus/SetupScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenRun.h"
#include "ScreenText.h"
#include "common/HighlightPulse.h"
#include "pc/RuntimeError.h"

namespace zyzy {

namespace {

// Runs the setup screen as the menu enters it, on the keys of `script`, until it leaves
// through BACK or the script ends.
struct SetupRun {
    explicit SetupRun(const std::string& script, const std::string& sound = kSoundOn)
        : run(script), game(menuState(sound)) {
        run.pc.display.setDisplayMode(DisplayMode::mode320x200);
        try {
            left = setupScreen(run.pc, game) == Screen::mainMenu;
        } catch (const ProgramExit&) {
            // The script's end stopped the screen where it stood.
        }
    }
    RecordingPc run;
    GameState game;
    bool left = false;
};

std::string keys(const std::vector<std::string>& names) {
    return KeyScript().pressEach(names);
}

// From the main state into the speed state, then `steps` presses of `key`.
std::string sliderKeys(const std::string& key, int steps) {
    return KeyScript().pressEach({"Down", "Enter"}).press(key, steps).end();
}

}  // namespace

TEST(SetupScreen, EnterOnSoundSwitchesItAndRedrawsTheRowOnAClearedPanel) {
    SetupRun off(keys({"Enter", "Down", "Down", "Enter"}));
    ASSERT_TRUE(off.left);
    EXPECT_EQ(off.game.soundSetting, kSoundOff);
    EXPECT_TRUE(showsText(off.run.pc.display, 8, 16, "SOUND = OFF", 201));

    // The trailing blank: no letter of "OFF" is left over.
    SetupRun on(keys({"Enter", "Enter", "Down", "Down", "Enter"}));
    ASSERT_TRUE(on.left);
    EXPECT_EQ(on.game.soundSetting, kSoundOn);
    EXPECT_TRUE(showsText(on.run.pc.display, 8, 16, "SOUND = ON ", 201));
    EXPECT_EQ(on.game.speed, 500);
}

TEST(SetupScreen, TheSliderStopsFortyNineStepsFromTheDefaultEachWay) {
    struct Case {
        const char* key;
        float speed;
        const char* shown;
        float santaX;
        int markerLeft;  // the marker's pixels, santaX rounded
    };
    for (Case c : {Case{"Right", 10, "SPEED =  990 ", 204.1f, 204},
                   Case{"Left", 990, "SPEED =  10 ", 115.9f, 116}}) {
        SetupRun before(sliderKeys(c.key, 48));
        EXPECT_EQ(before.game.speed, c.speed + (c.speed < 500 ? 10 : -10)) << c.key;
        SetupRun end(sliderKeys(c.key, 49));
        EXPECT_EQ(end.game.speed, c.speed) << c.key;
        EXPECT_NEAR(end.game.santaX, c.santaX, 1e-3) << c.key;
        SetupRun beyond(sliderKeys(c.key, 50));
        EXPECT_EQ(beyond.game.speed, end.game.speed) << c.key;
        EXPECT_EQ(beyond.game.santaX, end.game.santaX) << c.key;
        const Display& display = beyond.run.pc.display;
        EXPECT_TRUE(showsText(display, 8, 16, c.shown, 201));
        // The marker in row 1's entry on the track, the eraser's outline black around it.
        for (int y = 75; y <= 89; ++y) {
            EXPECT_EQ(display.pixelAt(c.markerLeft, y), 201) << c.key << " y " << y;
            EXPECT_EQ(display.pixelAt(c.markerLeft + 10, y), 201) << c.key << " y " << y;
        }
        EXPECT_EQ(display.pixelAt(c.markerLeft - 1, 76), 0) << c.key;
        EXPECT_EQ(display.pixelAt(c.markerLeft + 11, 76), 0) << c.key;
        EXPECT_EQ(display.pixelAt(115, 82), 23) << c.key;  // the track's ends
        EXPECT_EQ(display.pixelAt(215, 82), 23) << c.key;
        // Where the marker started, the eraser left the track alone.
        EXPECT_EQ(display.pixelAt(160, 81), 23) << c.key;
        EXPECT_EQ(display.pixelAt(160, 82), 0) << c.key;
    }
}

TEST(SetupScreen, UpAndDownClickOnlyWithTheSoundOnAndTheSpeedStateJumpsToBack) {
    // Main state: Down to SPEED, Enter. Speed state: Up to BACK, where Right does nothing;
    // Down to the speed row, Right; Esc; Up, Enter on BACK: the main state with the sound row
    // highlighted, so Down, Down and Enter leave.
    const std::vector<std::string> names{"Down", "Enter", "Up",   "Right", "Right",
                                         "Down", "Right", "Esc",  "Up",    "Enter",
                                         "Down", "Down",  "Enter"};
    for (const std::string& sound : {kSoundOn, kSoundOff}) {
        SetupRun setup(keys(names), sound);
        ASSERT_TRUE(setup.left) << sound;
        EXPECT_EQ(setup.game.speed, 490) << sound;
        EXPECT_NEAR(setup.game.santaX, 160.9f, 1e-4) << sound;
        EXPECT_EQ(setup.game.soundSetting, sound);
        EXPECT_EQ(setup.run.clicks(), sound == kSoundOn ? 6 : 0) << sound;
    }
}

TEST(SetupScreen, EnterOnTheSpeedRowSwitchesTheSoundToo) {
    SetupRun setup(keys({"Down", "Enter", "Enter", "Up", "Enter", "Down", "Down", "Enter"}));
    ASSERT_TRUE(setup.left);
    EXPECT_EQ(setup.game.soundSetting, kSoundOff);
}

TEST(SetupScreen, ThePulseGoesOnFromTheMenusLevel) {
    // The menu handed over with SETUP highlighted at level 33, fading down.
    RecordingPc run(keys({"Up", "Enter"}));
    GameState game = menuState();
    game.menuChoice = 3;
    game.pulseLevel = 33;
    run.pc.display.setDisplayMode(DisplayMode::mode320x200);
    run.pc.display.setPaletteEntry(203, greyColour(33));
    EXPECT_EQ(setupScreen(run.pc, game), Screen::mainMenu);
    std::vector<PaletteColour> first = run.history(201);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], greyColour(28));
    EXPECT_EQ(first[1], greyColour(23));
    EXPECT_EQ(run.history(203).front(), paletteColour(63, 63, 63));
}

}  // namespace zyzy

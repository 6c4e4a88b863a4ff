// SPDX-License-Identifier: MIT
// The opening of a level: the place and time on the black screen, the ramps, the picture, the
// Nigerian scene with its tones and landing mark, and the later levels that only clear.
#include "levels/LevelIntro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LevelScreens.h"
#include "pc/Clock.h"
#include "pc/Random.h"

namespace zyzy {

namespace {

using LevelIntro = LevelScreenTest;

// A screen that the introduction must clear: every pixel in colour 7.
void fillScreen(Display& display) {
    display.fillBox(0, 0, 319, 199, 7);
}

// The 320x200 screen with nothing but `text` at row 10, column 13 in `colour`.
std::vector<std::uint8_t> placeScreen(const char* text, long colour) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    display.setTextColour(colour);
    display.setTextCursor(10, 13);
    display.printText(text, true);
    return display.pixels();
}

double distance(int x, int y, double cx, double cy) {
    return std::hypot(x - cx, y - cy);
}

}  // namespace

TEST_F(LevelIntro, NamesThePlaceForTwoSecondsThenSetsItsColoursAndPicture) {
    struct Ramp {
        int entry;
        PaletteColour colour;
    };
    struct Case {
        float level;
        const char* text;
        const char* picture;
        Ramp ramp[3];
        int untouched[2];  // the entries on either side of the ramp
    };
    const Case cases[] = {
        {1,
         "England 00.00 am",
         "level1.zy",
         {{200, paletteColour(0, 2, 0)},
          {193, paletteColour(0, 16, 0)},
          {186, paletteColour(0, 30, 0)}},
         {185, 201}},
        {2,
         "Nigeria 00.01 am",
         "level2.zy",
         {{190, paletteColour(25, 5, 0)},
          {189, paletteColour(27, 7, 0)},
          {171, paletteColour(63, 43, 0)}},
         {170, 191}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameOnPc run("at 1.9 shot place\n", shots());
        run.game.level = c.level;
        run.game.soundSetting = kSoundOff;
        fillScreen(run.pc.display);
        run.pc.display.setTextColour(27);  // what the screen before left selected
        ASSERT_EQ(levelIntro(run.pc, run.game), Screen::flightLoop);

        EXPECT_EQ(run.shot("place").indices, placeScreen(c.text, 27));
        for (const Ramp& ramp : c.ramp)
            EXPECT_EQ(run.pc.display.palette()[ramp.entry], ramp.colour);
        const Palette& vga = defaultPalette(DisplayMode::mode320x200);
        for (int entry : c.untouched) EXPECT_EQ(run.pc.display.palette()[entry], vga[entry]);
        // The picture came after 36 ticks; level 2's scene then took its own time.
        EXPECT_GE(run.now(), 35 * kTickSeconds);
        if (c.level == 1) {
            EXPECT_LE(run.now(), 36 * kTickSeconds);
            EXPECT_EQ(run.pc.display.pixels(), pictureDisplay(c.picture).pixels());
        }
    }
}

TEST_F(LevelIntro, AKeyEndsThePauseAndWaitsForTheFlight) {
    GameOnPc run("at 0.5 key Space\n");
    levelIntro(run.pc, run.game);
    EXPECT_NEAR(run.now(), 0.5, 0.01);
    EXPECT_EQ(run.pc.display.pixels(), pictureDisplay("level1.zy").pixels());
    EXPECT_EQ(run.pc.keyboard.pollKey(), " ");
}

TEST_F(LevelIntro, InNigeriaAPresentFallsWithAFallingToneAndLandsWithRandomTones) {
    for (const std::string& sound : {kSoundOn, kSoundOff}) {
        SCOPED_TRACE(sound);
        GameOnPc run("at 1 key Space\n");
        run.game.level = 2;
        run.game.soundSetting = sound;
        levelIntro(run.pc, run.game);
        run.playOut();

        // One short tone (or silence) per place of the present, 490 Hz down to 345 Hz.
        const bool on = sound == kSoundOn;
        ASSERT_EQ(run.sounds.size(), on ? 146u + 15u : 146u);
        for (int step = 0; step < 146; ++step) {
            const SoundEntry tone{true, 3, on ? toneDivisor(490 - step) : kSilentDivisor};
            ASSERT_EQ(run.sounds[step].entry, tone) << step;
        }
        EXPECT_EQ(run.game.santaY, 156);
        EXPECT_NEAR(run.game.santaX, 300 - 146 * 1.3, 0.01);

        // The present left no trace; a black disc of radius 5 round (117, 160) marks the landing.
        const Display picture = pictureDisplay("level2.zy");
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const double d = distance(x, y, 117, 160);
                if (d <= 4.5) {
                    ASSERT_EQ(run.pc.display.pixelAt(x, y), 0) << x << "," << y;
                } else if (d >= 6) {
                    ASSERT_EQ(run.pc.display.pixelAt(x, y), picture.pixelAt(x, y)) << x << "," << y;
                }
            }
        }
    }
}

// Before each of the 15 landing tones the generator is seeded from the clock, so each tone is
// the first draw after seeding with the reading of a tick just before the tone starts.
TEST_F(LevelIntro, EachLandingToneIsDrawnRightAfterSeedingFromTheClock) {
    GameOnPc run("clock 21:30:00.00\nat 0.1 key Space\n");
    run.game.level = 2;
    levelIntro(run.pc, run.game);
    run.playOut();
    ASSERT_EQ(run.sounds.size(), 161u);

    auto readingAt = [](double time) {
        HeadlessPc clock("clock 21:30:00.00\n");
        clock.backend.waitUntil(time);
        return clock.pc.clock.clockSeconds();
    };
    Random expected;  // the run drew no numbers before
    for (std::size_t tone = 146; tone < 161; ++tone) {
        SCOPED_TRACE(tone);
        const StartedSound& sound = run.sounds[tone];
        // The tone was seeded and queued while the tone two before still played its last
        // period: some four beats before it started.
        const float readings[] = {readingAt(sound.start - 6 * kSecondsPerBeat),
                                  readingAt(sound.start)};
        bool matched = false;
        for (float reading : readings) {
            Random candidate = expected;
            candidate.seedRandom(reading);
            const long frequency =
                static_cast<long>(std::floor(candidate.nextRandom() * 300)) + 100;
            if (!matched && toneDivisor(frequency) == sound.entry.divisor) {
                matched = true;
                expected = candidate;
            }
        }
        EXPECT_TRUE(matched);
        EXPECT_EQ(sound.entry.periods, 3);
    }
}

TEST_F(LevelIntro, LaterLevelsOnlyClearTheScreen) {
    GameOnPc run;
    run.game.level = 3;
    fillScreen(run.pc.display);
    run.pc.display.setPaletteEntry(190, paletteColour(1, 2, 3));
    const Palette before = run.pc.display.palette();
    ASSERT_EQ(levelIntro(run.pc, run.game), Screen::flightLoop);
    EXPECT_EQ(run.pc.display.pixels(), std::vector<std::uint8_t>(320 * 200, 0));
    EXPECT_EQ(run.pc.display.palette(), before);
    EXPECT_LT(run.now(), 0.01);
    run.playOut();
    EXPECT_TRUE(run.sounds.empty());
}

}  // namespace zyzy

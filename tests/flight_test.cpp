// SPDX-License-Identifier: MIT
// The flight loop on the headless PC over the first level's picture: the HUD and the wind, the
// sleigh's shuttle, presents dropped into each chimney and missed, the end of the level, Esc.
#include "levels/FlightLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FlightFrames.h"
#include "HeadlessPc.h"
#include "InGameFolder.h"
#include "ScratchFolder.h"
#include "common/Levels.h"
#include "common/PaceDelay.h"
#include "levels/Present.h"
#include "levels/Sleigh.h"
#include "media/PngFile.h"
#include "menus/StartUp.h"
#include "pc/Font.h"
#include "sound/MusicString.h"

namespace zyzy {
namespace {

namespace fs = std::filesystem;

// Start clocks and the wind they draw on a PC whose random numbers nobody has used yet. The
// seconds turn over at .76, .44 and .16 of the run's seconds.
const std::string kCalm = "clock 20:00:00.24\n";      // wind 0
const std::string kWestWind = "clock 20:00:01.56\n";  // wind -7
const std::string kEastWind = "clock 20:00:01.84\n";  // wind 9

constexpr int kWidth = 320;
constexpr int kHudRow = 1;
constexpr int kHudColour = 27;
constexpr int kBelowHud = 8;  // first pixel row under the HUD

// A level on the headless PC as the introduction leaves it: the picture on the screen, the
// sprites cut out as start-up cuts them, the defaults start-up sets. Every sound is logged.
struct LevelRun {
    LevelRun(const std::string& script, const fs::path& shotsDir, float level = 1)
        : machine(script, optionsFor(shotsDir)), shots(shotsDir) {
        Machine& pc = machine.pc;
        pc.display.setDisplayMode(DisplayMode::mode320x200);
        captureSprites(pc, game);
        loadPicture(pc.display, pictureOf(level));
        game.level = level;
        game.soundSetting = kSoundOn;
        game.speed = kDefaultSpeed;
        pc.player.setEntryLog([this](double, const SoundEntry& entry) { sounds.push_back(entry); });
    }

    static HeadlessOptions optionsFor(const fs::path& shotsDir) {
        HeadlessOptions options;
        options.shotsDir = shotsDir.string();
        return options;
    }
    static std::string pictureOf(float level) { return level == 2 ? "level2.zy" : "level1.zy"; }
    Screen fly() { return flightLoop(machine.pc, game); }
    std::vector<std::uint8_t> shot(const std::string& name) const {
        return readPng((shots / (name + ".png")).string()).indices;
    }
    double seconds() { return machine.backend.now(); }

    HeadlessPc machine;
    fs::path shots;
    GameState game;
    std::vector<SoundEntry> sounds;
};

class Flight : public InGameFolder {
protected:
    const ScratchFolder shots_;
};

// --- reading the screen --------------------------------------------------------------------------

// The text of `length` cells from (row, column), each a glyph in `colour` on black; '?' marks a
// cell that holds no glyph of that colour.
std::string textAt(const std::vector<std::uint8_t>& screen, int row, int column, int length,
                   int colour = kHudColour) {
    std::string text;
    for (int cell = column; cell < column + length; ++cell) {
        const int left = 8 * (cell - 1);
        const int top = 8 * (row - 1);
        auto matches = [&](int code) {
            for (int j = 0; j < 8; ++j) {
                for (int i = 0; i < 8; ++i) {
                    const bool ink = (kFont8x8[code][j] & (0x80 >> i)) != 0;
                    const std::uint8_t pixel = screen[(top + j) * kWidth + left + i];
                    if (pixel != (ink ? colour : 0)) return false;
                }
            }
            return true;
        };
        char found = '?';
        for (int code = 1; code < 255; ++code) {  // a blank cell is the space
            if (matches(code)) {
                found = static_cast<char>(code);
                break;
            }
        }
        text += found;
    }
    return text;
}

// What the sprites left on the screen: the screen XOR the level's picture, under the HUD row.
std::vector<std::uint8_t> drawnOver(const std::vector<std::uint8_t>& screen, float level) {
    Display picture;
    picture.setDisplayMode(DisplayMode::mode320x200);
    loadPicture(picture, LevelRun::pictureOf(level));
    std::vector<std::uint8_t> drawn(screen.size(), 0);
    for (std::size_t i = kBelowHud * kWidth; i < screen.size(); ++i) {
        drawn[i] = screen[i] ^ picture.pixels()[i];
    }
    return drawn;
}

int inkOf(const SpriteImage& sprite) {
    int ink = 0;
    for (int j = 0; j < sprite.height(); ++j) {
        for (int i = 0; i < sprite.width(); ++i) ink += sprite.pixel(i, j) != 0;
    }
    return ink;
}

int inkOf(const std::vector<std::uint8_t>& drawn) {
    int ink = 0;
    for (std::uint8_t pixel : drawn) ink += pixel != 0;
    return ink;
}

const SpriteImage& sleighOf(const GameState& game) {
    return game.heading == kHeadingRight ? game.santaRight : game.santaLeft;
}

// Every place where the sprite lies in `drawn`, pixel for pixel.
std::vector<Point> placesOf(const std::vector<std::uint8_t>& drawn, const SpriteImage& sprite) {
    std::vector<Point> places;
    const int rows = static_cast<int>(drawn.size()) / kWidth;
    for (int y = 0; y + sprite.height() <= rows; ++y) {
        for (int x = 0; x + sprite.width() <= kWidth; ++x) {
            bool same = true;
            for (int j = 0; same && j < sprite.height(); ++j) {
                for (int i = 0; same && i < sprite.width(); ++i) {
                    same = drawn[(y + j) * kWidth + x + i] == sprite.pixel(i, j);
                }
            }
            if (same) places.push_back({x, y});
        }
    }
    return places;
}

std::vector<SoundEntry> tuneOf(const char* music) {
    MusicState state;
    MusicInterpreter interpreter(music, state);
    std::vector<SoundEntry> entries;
    while (const auto entry = interpreter.next()) entries.push_back(*entry);
    return entries;
}

}  // namespace

// --- the level start and the HUD -----------------------------------------------------------------

TEST_F(Flight, TheHudShowsPointsTheWindAndTheTimeInItsColumns) {
    struct Case {
        std::string clock;
        std::string label;  // code page 437: 17 points left, 16 right
        std::string wind;   // the magnitude
    };
    for (const Case& c : {Case{kCalm, "WIND   ", " 0 "}, Case{kWestWind, "WIND \x11-", " 7 "},
                          Case{kEastWind, "WIND -\x10", " 9 "}}) {
        LevelRun run(c.clock + at(0.1, "shot hud") + at(0.2, "key Esc"), shots_);
        run.game.points = 12;
        run.fly();
        const auto hud = run.shot("hud");
        EXPECT_EQ(textAt(hud, kHudRow, 3, 10), "POINTS 12 ") << c.clock;
        EXPECT_EQ(textAt(hud, kHudRow, 17, 7), c.label) << c.clock;
        EXPECT_EQ(textAt(hud, kHudRow, 24, 3), c.wind) << c.clock;
        EXPECT_EQ(textAt(hud, kHudRow, 31, 8), "TIME 60 ") << c.clock;
    }
}

TEST_F(Flight, EscLeavesForTheMenuWithTheDefaultSpeedAndKeepsThePoints) {
    LevelRun run(kCalm + at(0.5, "key Esc"), shots_);
    run.game.speed = 300;
    run.game.points = 25;
    EXPECT_EQ(run.fly(), Screen::mainMenu);
    EXPECT_EQ(run.game.speed, 500);
    EXPECT_EQ(run.game.santaX, 160);
    EXPECT_EQ(run.game.points, 25);
    EXPECT_EQ(run.game.level, 1);
    EXPECT_LT(run.seconds(), 0.6);
    for (std::uint8_t pixel : run.machine.pc.display.pixels()) ASSERT_EQ(pixel, 0);
}

// --- the sleigh ----------------------------------------------------------------------------------

TEST_F(Flight, TheSleighShuttlesAndTurnsPast280AndBelow20) {
    struct Case {
        int frame;
        bool facingRight;
        int x;
    };
    const Case cases[] = {
        {1, true, 52},    {115, true, 280}, {116, true, 282}, {117, false, 280},
        {247, false, 20}, {248, false, 18}, {249, true, 20},
    };
    std::string script = kCalm;
    for (const Case& c : cases) script += at(during(c.frame), "shot f" + std::to_string(c.frame));
    LevelRun run(script + at(during(250), "key Esc"), shots_);
    run.fly();
    for (const Case& c : cases) {
        const auto drawn = drawnOver(run.shot("f" + std::to_string(c.frame)), 1);
        const SpriteImage& sleigh = c.facingRight ? run.game.santaRight : run.game.santaLeft;
        const auto places = placesOf(drawn, sleigh);
        ASSERT_EQ(places.size(), 1u) << "frame " << c.frame;
        EXPECT_EQ(places[0].x, c.x) << "frame " << c.frame;
        EXPECT_GE(places[0].y, 24) << "frame " << c.frame;  // the bob: 24.2 to 35.3
        EXPECT_LE(places[0].y, 35) << "frame " << c.frame;
        EXPECT_EQ(inkOf(drawn), inkOf(sleigh)) << "frame " << c.frame << ": a sleigh left over";
    }
}

// --- presents ------------------------------------------------------------------------------------

TEST_F(Flight, APresentStartsUnderTheSleighAndSwaysTheWayItFlew) {
    // Without wind, six frames after the drop the present is 12 pixels below y 45, and the
    // sway has carried it about 4 pixels against the sleigh's flight (cos(0.5 k - 5) summed).
    struct Case {
        int dropFrame;
        int santaX;  // in the frame of the drop
        int sway;
    };
    for (const Case& c : {Case{10, 70, -4}, Case{150, 214, +4}}) {
        LevelRun run(kCalm + at(pressFor(c.dropFrame), "key Space") +
                         at(during(c.dropFrame + 6), "shot falling") +
                         at(during(c.dropFrame + 7), "key Esc"),
                     shots_);
        run.fly();
        const auto drawn = drawnOver(run.shot("falling"), 1);
        const auto places = placesOf(drawn, run.game.presentSprite);
        ASSERT_EQ(places.size(), 1u) << "drop in frame " << c.dropFrame;
        EXPECT_EQ(places[0], (Point{c.santaX + 10 + c.sway, 57}))
            << "drop in frame " << c.dropFrame;
        EXPECT_EQ(inkOf(drawn), inkOf(run.game.presentSprite) + inkOf(sleighOf(run.game)));
    }
}

TEST_F(Flight, EachChimneyScoresItsPointsAndTuneAndASecondAndAMissCostsTwo) {
    struct Case {
        const char* what;
        float level;
        const std::string& sound;
        int dropFrame;
        std::int16_t points;
        const char* tune;  // after the drop tune
        int seconds;       // on the HUD, against a level without the drop
    };
    // Without wind, the frames in which the sleigh's drop lands in each chimney. Frames 41 and
    // 191 drop from x 132, flying right and left: the sway decides between a miss and zone 1.
    const Case cases[] = {
        {"zone 1", 1, kSoundOn, 191, 10, chimneyZones[0].tune, +1},
        {"zone 2", 1, kSoundOn, 75, 15, chimneyZones[1].tune, +1},
        {"zone 3", 1, kSoundOn, 3, 5, chimneyZones[2].tune, +1},
        {"zone 4", 1, kSoundOn, 98, 7, chimneyZones[3].tune, +1},
        {"a miss", 1, kSoundOn, 41, 0, nullptr, -2},
        {"level 2 has no chimneys", 2, kSoundOn, 191, 0, nullptr, -2},
        {"zone 1 without sound", 1, kSoundOff, 191, 10, nullptr, +1},
    };
    // Half a second away from the turn of a second, so that a frame more or less does not matter.
    const std::string end = at(5.26, "shot late") + at(5.3, "key Esc");
    LevelRun control(kCalm + end, shots_);
    control.fly();
    const std::string timeWithoutDrop = textAt(control.shot("late"), kHudRow, 35, 4);
    ASSERT_EQ(timeWithoutDrop, " 55 ");

    for (const Case& c : cases) {
        LevelRun run(kCalm + at(pressFor(c.dropFrame), "key Space") + end, shots_, c.level);
        run.game.soundSetting = c.sound;
        EXPECT_EQ(run.fly(), Screen::mainMenu) << c.what;
        EXPECT_EQ(run.game.points, c.points) << c.what;
        const std::string time = " " + std::to_string(55 + c.seconds) + " ";
        EXPECT_EQ(textAt(run.shot("late"), kHudRow, 35, 4), time) << c.what;
        std::vector<SoundEntry> expected;
        if (c.sound == kSoundOn) expected = tuneOf(kDropTune);
        if (c.tune) {
            const auto tune = tuneOf(c.tune);
            expected.insert(expected.end(), tune.begin(), tune.end());
        }
        EXPECT_EQ(run.sounds, expected) << c.what;
    }
}

TEST_F(Flight, AHitOrAMissTakesOneWaitingKeyAway) {
    // Two keys wait for the frame in which the present lands: the frame reads the first and
    // the hit or miss throws the Esc away, so the level plays on to its end.
    struct Case {
        const char* what;
        int dropFrame;  // 0: no drop
        int landingFrame;
        Screen next;
    };
    const Case cases[] = {
        {"zone 1 at y 133", 191, 191 + 44, Screen::gameOver},
        {"a miss at y 183", 41, 41 + 69, Screen::gameOver},
        {"no present", 0, 41 + 69, Screen::mainMenu},
    };
    for (const Case& c : cases) {
        std::string script = kCalm;
        if (c.dropFrame) script += at(pressFor(c.dropFrame), "key Space");
        script += at(pressFor(c.landingFrame), "key a") + at(pressFor(c.landingFrame), "key Esc");
        LevelRun run(script, shots_);
        EXPECT_EQ(run.fly(), c.next) << c.what;
    }
}

// --- the end of a level --------------------------------------------------------------------------

TEST_F(Flight, WhenTheTimeIsUpSeventyPointsWinAndSixtyNineLose) {
    struct Case {
        const char* what;
        std::string clock;
        std::int16_t points;
        Screen next;
        double seconds;  // the level's 60 seconds, the first of them cut short by the start
    };
    const Case cases[] = {
        {"70 points", kCalm, 70, Screen::levelEnd, 59.76},
        {"69 points", kCalm, 69, Screen::gameOver, 59.76},
        {"across midnight", "clock 23:59:30.50\n", 0, Screen::gameOver, 59.5},
    };
    for (const Case& c : cases) {
        LevelRun run(c.clock + at(35.2, "shot midway"), shots_);
        run.game.points = c.points;
        EXPECT_EQ(run.fly(), c.next) << c.what;
        EXPECT_NEAR(run.seconds(), c.seconds, 0.08) << c.what;
        EXPECT_EQ(textAt(run.shot("midway"), kHudRow, 31, 8), "TIME 25 ") << c.what;
        const auto& screen = run.machine.pc.display.pixels();
        EXPECT_EQ(textAt(screen, kHudRow, 31, 8), "TIME 0  ") << c.what;
        const bool won = c.next == Screen::levelEnd;
        EXPECT_EQ(textAt(screen, 10, 15, 12) == "YOU MADE IT!", won) << c.what;
        if (!won) {  // the game over's fall starts from the sleigh where it was
            const auto drawn = drawnOver(screen, 1);
            EXPECT_EQ(placesOf(drawn, sleighOf(run.game)).size(), 1u) << c.what;
        }
    }
}

TEST_F(Flight, AimedDropsWinTheFirstLevelAgainstTheWind) {
    // Found by trying every drop time in steps of 10 ms: the middle of each window that scores.
    LevelRun run(kWestWind + at(0.86, "key Space") +  // zone 1: 10
                     at(1.79, "key Space") +          // zone 4: 7
                     at(3.01, "key Space") +          // zone 1: 10, on the way back
                     at(5.26, "key Space") +          // zone 1
                     at(6.20, "key Space") +          // zone 4
                     at(7.42, "key Space") +          // zone 1
                     at(9.67, "key Space") +          // zone 1
                     at(10.61, "key Space"),          // zone 4: 71
                 shots_);
    EXPECT_EQ(run.fly(), Screen::levelEnd);
    EXPECT_EQ(run.game.points, 71);
    // Eight hits, eight seconds more: from 20:00:01.56 to the clock's 20:01:09.
    EXPECT_NEAR(run.seconds(), 67.44, 0.08);
    const auto& screen = run.machine.pc.display.pixels();
    EXPECT_EQ(textAt(screen, kHudRow, 3, 10), "POINTS 71 ");
    EXPECT_EQ(textAt(screen, 10, 15, 12), "YOU MADE IT!");
}

TEST_F(Flight, AHitHoldsThePointsAtTheLargestScore) {
    // A level that hits often enough runs on, a second more for each hit, until the 16-bit
    // count of its points is full: a hit then leaves it full, never wrapped below zero. The
    // present falls into zone 2, worth 15.
    const std::int16_t pointsBefore[] = {32752, 32753, 32767};
    for (std::int16_t before : pointsBefore) {
        LevelRun run(
            kCalm + at(pressFor(75), "key Space") + at(5.26, "shot late") + at(5.3, "key Esc"),
            shots_);
        run.game.points = before;
        EXPECT_EQ(run.fly(), Screen::mainMenu) << before;
        EXPECT_EQ(run.game.points, 32767) << before;
        EXPECT_EQ(textAt(run.shot("late"), kHudRow, 3, 13), "POINTS 32767 ") << before;
    }
}

}  // namespace zyzy

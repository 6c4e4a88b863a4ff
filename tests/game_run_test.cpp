// SPDX-License-Identifier: MIT
// Whole games through the command line, from the menu on: the map, the introductions, presents
// dropped into every chimney, a level won and one lost, Esc in the flight and in the fall. The
// scripts press Space in chosen frames of the flight; the times of the screens after it follow
// from the game's own waits on the virtual clock.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FlightFrames.h"
#include "GameFolderRun.h"
#include "LevelScreens.h"
#include "common/Levels.h"
#include "levels/Present.h"

namespace zyzy {

namespace {

constexpr int kWidth = 320;
constexpr int kHudColour = 27;
constexpr int kRouteColour = 40;
// Palette entries of the menu's rows 1, 2 and 5. The setup screen prints its rows in the first
// two; an introduction after the menu prints in the last row's, which the menu left selected.
constexpr int kFirstRowColour = 201;
constexpr int kSecondRowColour = 202;
constexpr int kLastRowColour = 205;

const std::string kTable =
    "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",100\r\n\"PRANCER\",50\r\n\"VIXEN\",20\r\n";

// Past the title, START GAME; a key ends the first introduction's pause, so that the flight
// starts at kFlightAt. At 20:00:02.09 and at 23:59:40.11 the first level's wind is 0.
const std::string kToTheFlight = "at 0.5 key Esc\nat 2.5 key Enter\nat 8 key a\n";
constexpr double kFlightAt = 8;
const std::string kCalmEvening = "clock 20:00:02.09\n";
const std::string kCalmBeforeMidnight = "clock 23:59:40.11\n";

// Frames of a calm flight whose drop lands in a chimney, or misses. The sleigh's shuttle from
// x 18 to 282 and back takes 264 frames, so each zone has a frame of its own in every round.
// No drop follows in the frame after a landing: the landing takes a waiting key away.
constexpr int kZone1Drop = 191;
constexpr int kZone2Drop = 75;
constexpr int kZone3Drop = 3;
constexpr int kZone4Drop = 98;
constexpr int kMissDrop = 41;
constexpr int kRound = 264;

std::string dropsIn(std::initializer_list<int> frames, double entry = kFlightAt) {
    std::string script;
    for (int frame : frames) script += at(pressFor(frame, entry), "key Space");
    return script;
}

// Menu keys a third of a second apart from `start` on.
std::string keysFrom(double start, std::initializer_list<const char*> keys) {
    std::string script;
    for (const char* key : keys) {
        script += at(start, std::string("key ") + key);
        start += 0.3;
    }
    return script;
}

// From the menu, its third row.
std::string toTheSetup(double start) {
    return keysFrom(start, {"Down", "Down", "Enter"});
}

// In the setup screen: SPEED, five steps faster, BACK, BACK to the menu (3.3 seconds).
std::string fasterFromTheSetup(double start) {
    return keysFrom(start, {"Down", "Enter", "Right", "Right", "Right", "Right", "Right", "Down",
                            "Enter", "Down", "Down", "Enter"});
}

std::string faster(double start) {
    return toTheSetup(start) + fasterFromTheSetup(start + 0.9);
}

// A game of the test's script with the table above; every sound it starts goes into a log.
class GameRun : public GameFolderRun {
protected:
    void play(const std::string& script) {
        ASSERT_EQ(GameFolderRun::play(kTable, script, "--sound-log " + path("sounds.csv")), 0)
            << errors_;
    }

    ::testing::AssertionResult shows(const std::string& name, int row, int column,
                                     const std::string& text, int colour = kHudColour) const {
        return shotShows(name, row, column, text, colour);
    }

    // The sounds the speaker started from `from` up to `to` seconds, from the sound log.
    std::vector<SoundEntry> soundsBetween(double from, double to) const {
        std::ifstream log(path("sounds.csv"));
        std::string line;
        std::getline(log, line);  // the header
        std::vector<SoundEntry> entries;
        while (std::getline(log, line)) {
            double start = 0;
            unsigned periods = 0, divisor = 0;
            int counted = 0;
            std::sscanf(line.c_str(), "%lf,%u,%u,%d", &start, &periods, &divisor, &counted);
            if (start < from || start >= to) continue;
            entries.push_back({counted == 1, static_cast<std::uint16_t>(periods),
                               static_cast<std::uint16_t>(divisor)});
        }
        return entries;
    }
};

// The pixels of a shot that differ from the world map, with their colours.
std::vector<std::pair<Point, int>> drawnOnTheMap(const std::vector<std::uint8_t>& screen) {
    const Display earth = pictureDisplay((kGameBinDir / "earth.zy").string());
    std::vector<std::pair<Point, int>> drawn;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t pixel = screen[y * kWidth + x];
            if (pixel != earth.pixelAt(x, y)) drawn.push_back({{x, y}, pixel});
        }
    }
    return drawn;
}

int blackRowsFromTheTop(const std::vector<std::uint8_t>& screen) {
    int rows = 0;
    auto black = [&](int y) {
        for (int x = 0; x < kWidth; ++x) {
            if (screen[y * kWidth + x] != 0) return false;
        }
        return true;
    };
    while (rows < 200 && black(rows)) ++rows;
    return rows;
}

}  // namespace

TEST_F(GameRun, FromTheMenuEveryChimneyScoresAndEscKeepsThePointsForTheNextGame) {
    // The first game drops into zones 3, 2 and 1, then zone 4 in the next round, then misses;
    // Esc, and the setup screen makes the game faster before the second game. That one runs
    // out of time and Esc leaves the fall. The setup screen makes the third game faster too,
    // which shows the points that stayed, and Esc leaves it.
    const double escAt = pressFor(680, kFlightAt);
    std::string script =
        kCalmEvening + kToTheFlight + "at 5 shot route\nat 7.9 shot england\n" +
        dropsIn({kZone3Drop, kZone2Drop, kZone1Drop, kZone4Drop + kRound, kMissDrop + 2 * kRound}) +
        at(during(660, kFlightAt), "shot hud") + at(escAt, "key Esc");
    // The second flight starts at 32 and is over when the clock reaches 20:01:34.
    script += faster(21) + "at 23.9 shot faster\n" +
              "at 26 key Enter\nat 32 key a\nat 32.1 shot second\nat 92.1 key Esc\n" +
              toTheSetup(93) + "at 94.2 shot setup\n" + fasterFromTheSetup(94.5) +
              "at 96.5 shot faster-again\n" +
              "at 98.3 key Enter\nat 104.3 key a\nat 104.4 shot third\nat 105 key Esc\n" +
              toTheSetup(106) + "at 107.2 shot setup-again\nat 108 end\n";
    play(script);

    // The map with the route being drawn, dot by dot, then the place and the time.
    const auto route = drawnOnTheMap(shot("route"));
    EXPECT_GT(route.size(), 0u);
    EXPECT_LT(route.size(), 28u);
    for (const auto& [place, colour] : route) EXPECT_EQ(colour, kRouteColour);
    EXPECT_TRUE(shows("england", 10, 13, "England 00.00 am", kLastRowColour));

    // 5 + 15 + 10 + 7 points; ten seconds gone, four more for the hits, two less for the miss.
    EXPECT_TRUE(shows("hud", 1, 3, "POINTS 37 "));
    EXPECT_TRUE(shows("hud", 1, 17, "WIND    0 "));
    EXPECT_TRUE(shows("hud", 1, 31, "TIME 51 "));
    EXPECT_EQ(
        soundsBetween(kFlightAt, escAt),
        musicEntries({kDropTune, chimneyZones[2].tune, kDropTune, chimneyZones[1].tune, kDropTune,
                      chimneyZones[0].tune, kDropTune, chimneyZones[3].tune, kDropTune}));

    EXPECT_TRUE(shows("faster", 8, 16, "SPEED =  550", kFirstRowColour));
    EXPECT_TRUE(shows("second", 1, 3, "POINTS 37 "));
    EXPECT_TRUE(shows("setup", 10, 16, "SPEED =  500", kSecondRowColour))
        << "Esc in the fall, speed 500";
    EXPECT_TRUE(shows("faster-again", 8, 16, "SPEED =  550", kFirstRowColour));
    EXPECT_TRUE(shows("third", 1, 3, "POINTS 37 ")) << "Esc in the fall books nothing";
    EXPECT_TRUE(shows("setup-again", 10, 16, "SPEED =  500", kSecondRowColour))
        << "Esc in the flight, speed 500";
    EXPECT_EQ(table(), kTable);
}

TEST_F(GameRun, SeventyPointsAcrossMidnightWinAndTheRouteGoesOnToNigeria) {
    // Seven hits: the level started at 23:59:48 and lasts 67 seconds, to 00:00:55 (74.89 s).
    play(kCalmBeforeMidnight + kToTheFlight +
         dropsIn({kZone3Drop, kZone2Drop, kZone1Drop, kZone3Drop + kRound, kZone2Drop + kRound,
                  kZone1Drop + kRound, kZone1Drop + 2 * kRound}) +
         "at 74.8 shot late\nat 75 shot won\nat 86.5 shot wiping\n"
         "at 89 shot route\nat 91.25 shot routing\nat 95.8 shot nigeria\n"
         "at 100 key Space\nat 105 key Space\nat 155.5 shot lost\n"
         "at 158 type \"santa\"\nat 159 key Enter\n"
         "at 160 key Enter\nat 167.5 shot again\nat 168 end\n");

    EXPECT_TRUE(shows("late", 1, 31, "TIME 1  "));
    EXPECT_TRUE(shows("won", 1, 3, "POINTS 70 "));
    EXPECT_TRUE(shows("won", 1, 31, "TIME 0  "));
    EXPECT_TRUE(shows("won", 10, 15, "YOU MADE IT!"));

    // The fanfare, then the wipe paced by 201 silences of 0.4 ticks, top to bottom.
    std::vector<SoundEntry> levelEnd =
        musicEntries({"mfMNT180L5O3CFL8FGFEL4DDDGL8GAGFL4ECCAL8AA+AGL4FDL8CCL4D", "GEL2FL4"});
    levelEnd.insert(levelEnd.end(), 201, SoundEntry{true, 13, kSilentDivisor});
    EXPECT_EQ(soundsBetween(74.89, 95), levelEnd);
    const int wiped = blackRowsFromTheTop(shot("wiping"));
    EXPECT_GT(wiped, 50);
    EXPECT_LT(wiped, 150);

    // The first leg at once, and a second later the next leg grows from its end.
    const auto firstLeg = drawnOnTheMap(shot("route"));
    ASSERT_EQ(firstLeg.size(), 28u);
    EXPECT_EQ(firstLeg.front().first, (Point{160, 15}));
    EXPECT_EQ(firstLeg.back().first, (Point{171, 69}));
    const auto bothLegs = drawnOnTheMap(shot("routing"));
    EXPECT_GT(bothLegs.size(), 28u);
    EXPECT_LT(bothLegs.size(), 28u + 45u);

    // Nigeria, then the present falls in a falling tone, from 490 Hz, and 15 random tones.
    EXPECT_TRUE(shows("nigeria", 10, 13, "Nigeria 00.01 am", kHudColour));
    const auto scene = soundsBetween(95, 99);
    ASSERT_EQ(scene.size(), 146u + 15u);
    EXPECT_EQ(scene.front().divisor, 2435);

    // Two presents miss on the second level: four seconds less, no points, game over.
    EXPECT_TRUE(shows("lost", 10, 17, "GAME OVER!"));
    EXPECT_TRUE(shows("lost", 1, 3, "POINTS 0 "));
    EXPECT_EQ(table(),
              "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",100\r\n\"SANTA\",70\r\n"
              "\"PRANCER\",50\r\n");

    // Nothing resets the level: the next game starts in Nigeria.
    EXPECT_TRUE(shows("again", 10, 13, "Nigeria 00.01 am", kLastRowColour));
}

TEST_F(GameRun, SixtyNinePointsLoseTheFirstLevelAndAreBookedInTheTotal) {
    // Seven hits: from 20:00:10 the level lasts 67 seconds, to 74.91 s.
    play(kCalmEvening + kToTheFlight +
         dropsIn({kZone2Drop, kZone1Drop, kZone3Drop + kRound, kZone2Drop + kRound,
                  kZone1Drop + kRound, kZone4Drop + 2 * kRound, kZone4Drop + 3 * kRound}) +
         "at 76 shot lost\nat 79 type \"elf\"\nat 80 key Enter\nat 81 end\n");
    EXPECT_TRUE(shows("lost", 1, 3, "POINTS 69 "));
    EXPECT_TRUE(shows("lost", 10, 17, "GAME OVER!"));
    EXPECT_EQ(table(),
              "\"RUDOLPH\",300\r\n\"DASHER\",200\r\n\"DANCER\",100\r\n\"ELF\",69\r\n"
              "\"PRANCER\",50\r\n");
}

}  // namespace zyzy

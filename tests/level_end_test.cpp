// SPDX-License-Identifier: MIT
// A won level's end: the fanfare of each level, the wipe paced by silences, the booking.
#include "levels/LevelEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelScreens.h"
#include "pc/Clock.h"

namespace zyzy {

namespace {

using LevelEnd = LevelScreenTest;

// Only the first string of this tune and of the next one sets a tempo and an octave (T180 and O3
// here), so the later strings lean on those settings and must stay in this order.
constexpr const char* kEngland[] = {"mfMNT180L5O3CFL8FGFEL4DDDGL8GAGFL4ECCAL8AA+AGL4FDL8CCL4D",
                                    "GEL2FL4"};
constexpr const char* kLater[] = {"mfMNT170L4O2CL8F.L16FL8F.P64G.A.L16AL4A.P64L8AGAL4A+EGF",
                                  "L8>CC<AL4>D.L8CC<A+L4A+.L8A+A+GL4>C.L8<A+A+AL4AP16CL8F.",
                                  "L16FL4F.L8GA.L16AL4A.L8AGAL4A+EGF"};

// The 201 rows of the wipe, each after a silence of 0.4 ticks: 13 periods.
std::vector<SoundEntry> wipeSilences() {
    return std::vector<SoundEntry>(201, SoundEntry{true, 13, kSilentDivisor});
}

}  // namespace

TEST_F(LevelEnd, PlaysTheFanfareOfTheLevelWonThenWipesAndBooksThePoints) {
    struct Case {
        float level;
        std::string sound;
        std::vector<SoundEntry> fanfare;
    };
    // Level 1 has its own tune, levels 2 and 3 share one, and from the later levels 4 and 7 none
    // is expected. The last row repeats level 1 with the sound off, which must drop the fanfare.
    const Case cases[] = {
        {1, kSoundOn, musicEntries({kEngland[0], kEngland[1]})},
        {2, kSoundOn, musicEntries({kLater[0], kLater[1], kLater[2]})},
        {3, kSoundOn, musicEntries({kLater[0], kLater[1], kLater[2]})},
        {4, kSoundOn, {}},
        {7, kSoundOn, {}},
        {1, kSoundOff, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.sound);
        GameOnPc run;
        run.game.level = c.level;
        run.game.soundSetting = c.sound;
        run.game.points = 85;
        run.game.totalScore = 120;
        run.pc.display.fillBox(0, 0, 319, 199, 5);
        run.pc.display.setTextCursor(10, 15);
        run.pc.display.printText("YOU MADE IT!", true);

        ASSERT_EQ(levelEnd(run.pc, run.game), Screen::routeInterlude);
        run.playOut();
        // The wipe's silences are expected in every case, even with the sound off, because they
        // pace the rows.
        std::vector<SoundEntry> expected = c.fanfare;
        const std::vector<SoundEntry> wipe = wipeSilences();
        expected.insert(expected.end(), wipe.begin(), wipe.end());
        EXPECT_EQ(entriesOf(run.sounds), expected);
        EXPECT_EQ(run.pc.display.pixels(), std::vector<std::uint8_t>(320 * 200, 0));
        EXPECT_EQ(run.game.level, c.level + 1);
        // 120 + 85 points.
        EXPECT_EQ(run.game.totalScore, 205);
        EXPECT_EQ(run.game.points, 0);
    }
}

TEST_F(LevelEnd, TheWipeRunsDownTheScreenAfterAPauseThatAKeyCuts) {
    // No fanfare on level 4; the key ends the pause at once; then a row every 13 periods.
    GameOnPc run("at 0.3 key Space\nat 1.8 shot wiping\n", shots());
    run.game.level = 4;
    run.pc.display.fillBox(0, 0, 319, 199, 5);
    levelEnd(run.pc, run.game);
    const PngImage shot = run.shot("wiping");
    // Column 0 alone gives the height of the wiped part; the loop below then checks every pixel
    // against it. The bound of 200 keeps the index inside the picture when all rows are black.
    int blackRows = 0;
    while (blackRows < 200 && shot.indices[blackRows * 320] == 0) ++blackRows;
    // From the key at 0.3 s to the shot at 1.8 s the wipe has had 1.5 s, at 13 beats a row.
    EXPECT_NEAR(blackRows, 1.5 / (13 * kSecondsPerBeat), 2);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(shot.indices[y * 320 + x], y < blackRows ? 0 : 5) << x << "," << y;
        }
    }
    run.playOut();
    // The key's time plus all 201 silences accounts for the whole run, so no other wait may creep
    // in.
    EXPECT_NEAR(run.now(), 0.3 + 201 * 13 * kSecondsPerBeat, 0.005);
}

TEST(BookPoints, AddsThePointsAndHoldsAtTheLargestTotal) {
    GameState game;
    game.totalScore = 32700;
    game.points = 66;
    bookPoints(game);
    EXPECT_EQ(game.totalScore, 32766);
    // 32766 + 66 would be 32832, beyond the largest signed 16-bit value, so the total stops at
    // 32767.
    bookPoints(game);
    EXPECT_EQ(game.totalScore, 32767);
    // Booking leaves the points as they were, although they are 0 once levelEnd has returned.
    EXPECT_EQ(game.points, 66);
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The title sequence on the headless PC: both fades step by step at any time of day, the logo's
// fills inside their shapes, and Esc in either phase.
#include "menus/TitleSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenRun.h"
#include "common/HighlightPulse.h"

namespace zyzy {

namespace {

constexpr int kText = 250;
constexpr int kOutline = 251;

// A fade shows 4, 5, ... 61, then 60, 59, ... 2: one level a clock tick, 117 in all.
std::vector<int> fadeLevels() {
    std::vector<int> levels;
    for (int level = 4; level <= 61; ++level) levels.push_back(level);
    for (int level = 60; level >= 2; --level) levels.push_back(level);
    return levels;
}

double ticksOf(double seconds) {
    return seconds / kTickSeconds;
}

// The six shapes of the logo: letters at x 5, 110, 216 and rings around x 82, 188, 294, all
// between y 55 and 115.
bool inLogoShape(int x, int y) {
    if (y < 55 || y > 115) return false;
    for (int left : {5, 110, 216}) {
        if (x >= left && x <= left + 50) return true;
    }
    for (int centre : {82, 188, 294}) {
        if (x >= centre - 25 && x <= centre + 25) return true;
    }
    return false;
}

}  // namespace

TEST(TitleSequence, EachFadeStepsOnceAClockTickAtAnyTimeOfDay) {
    std::vector<PaletteColour> creditGreys, logoReds;
    std::vector<PaletteColour> logoGreys{0};  // black in the default palette until the logo
    for (int level : fadeLevels()) {
        creditGreys.push_back(greyColour(level));
        logoReds.push_back(paletteColour(level, 0, 0));
        logoGreys.push_back(greyColour(level));
    }
    // Noon; the evening, when a single float cannot hold the clock plus 0.003; and a start
    // just before midnight, so that the logo's fade crosses it.
    for (const char* clock : {"12:00:00.00", "20:00:00.00", "23:59:55.00"}) {
        // Keys other than Esc are read and dropped.
        RecordingPc run(std::string("clock ") + clock +
                        "\nat 1 key x\nat 2 key Enter\nat 8 key Space\nat 9 key h\n");
        GameState game;
        run.pc.display.setDisplayMode(DisplayMode::mode320x200);
        titleSequence(run.pc, game);
        double ticks = ticksOf(run.backend.now());
        EXPECT_GT(ticks, 233) << clock;
        EXPECT_LE(ticks, 234) << clock;
        std::vector<PaletteColour> text = run.history(kText);
        ASSERT_EQ(text.size(), 117u + 117u) << clock;
        EXPECT_EQ(std::vector(text.begin(), text.begin() + 117), creditGreys) << clock;
        EXPECT_EQ(std::vector(text.begin() + 117, text.end()), logoReds) << clock;
        EXPECT_EQ(run.history(kOutline), logoGreys) << clock;
        EXPECT_FALSE(run.pc.keyboard.hasKey()) << clock;
    }
}

TEST(TitleSequence, TheLogoIsThreeLettersAndThreeRingsFilledInsideTheirOutlines) {
    RecordingPc run;
    GameState game;
    run.pc.display.setDisplayMode(DisplayMode::mode320x200);
    titleSequence(run.pc, game);
    const Display& display = run.pc.display;
    int filled = 0;
    for (int y = 0; y < display.height(); ++y) {
        for (int x = 0; x < display.width(); ++x) {
            int pixel = display.pixelAt(x, y);
            if (pixel == 0) continue;
            ASSERT_TRUE(pixel == kText || pixel == kOutline) << x << "," << y << ": " << pixel;
            ASSERT_TRUE(inLogoShape(x, y)) << "a fill leaked to " << x << "," << y;
            filled += pixel == kText;
        }
    }
    // Each letter: its start corner is an outline, its seed filled. Each ring: the seed
    // between the ellipses filled, the hole and the corners of its box left black.
    for (Point seed : {Point{10, 65}, Point{115, 65}, Point{225, 65}, Point{80, 65}, Point{175, 65},
                       Point{285, 65}}) {
        EXPECT_EQ(display.pixelAt(seed.x, seed.y), kText) << seed.x;
    }
    for (Point corner : {Point{5, 115}, Point{110, 115}, Point{216, 115}, Point{55, 55}}) {
        EXPECT_EQ(display.pixelAt(corner.x, corner.y), kOutline) << corner.x;
    }
    for (int centre : {82, 188, 294}) {
        EXPECT_EQ(display.pixelAt(centre, 85), 0) << centre;
        EXPECT_EQ(display.pixelAt(centre, 85 - 25), kText) << centre;
        EXPECT_EQ(display.pixelAt(centre - 24, 56), 0) << centre;
    }
    // An H leaves the notches above and below its crossbar open.
    for (int left : {5, 110, 216}) {
        EXPECT_EQ(display.pixelAt(left + 25, 60), 0) << left;
        EXPECT_EQ(display.pixelAt(left + 25, 85), kText) << left;
        EXPECT_EQ(display.pixelAt(left + 25, 110), 0) << left;
    }
    EXPECT_GT(filled, 6 * 1000);
}

TEST(TitleSequence, EscEndsItAtOnceInEitherPhase) {
    struct Case {
        const char* script;
        double endTicks;  // about when it must end
        bool logoShown;
    };
    // Esc is seen at the next pass after it, which still shows its step.
    for (Case c : {Case{"at 1 key Esc\n", ticksOf(1) + 1, false},
                   Case{"at 8 key Esc\n", ticksOf(8) + 1, true}}) {
        RecordingPc run(c.script);
        GameState game;
        run.pc.display.setDisplayMode(DisplayMode::mode320x200);
        titleSequence(run.pc, game);
        EXPECT_NEAR(ticksOf(run.backend.now()), c.endTicks, 1.01) << c.script;
        bool outlines = false;
        for (std::uint8_t pixel : run.pc.display.pixels()) outlines |= pixel == kOutline;
        EXPECT_EQ(outlines, c.logoShown) << c.script;
        // The entries stay at the interrupted pass's level, lit.
        EXPECT_NE(run.pc.display.palette()[kText], 0) << c.script;
    }
}

}  // namespace zyzy

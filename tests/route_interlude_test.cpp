// SPDX-License-Identifier: MIT
// The world map between levels: which legs of the route each level shows, at once or a dot a
// tick, where the dots fall, and slow legs that run into the evening and past midnight.
#include "levels/RouteInterlude.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "LevelScreens.h"
#include "pc/Clock.h"
#include "pc/Rounding.h"

namespace zyzy {

namespace {

using Dots = std::set<std::pair<long, long>>;

struct Leg {
    int steps;
    float dx, dy;
};
constexpr Leg kLegs[] = {{28, 0.4f, 2}, {45, 0.9f, 2}, {44, -3, -1.51f}, {46, 1.7f, -1.7f}};

// The dots of legs first..last (counted from 0), and where the plotting point stands after them.
struct Route {
    Dots dots;
    float x = 160, y = 15;
};
Route routeOf(int legsDrawn) {
    Route route;
    for (int leg = 0; leg < legsDrawn; ++leg) {
        for (int step = 0; step < kLegs[leg].steps; ++step) {
            route.dots.insert({roundHalfEven(route.x), roundHalfEven(route.y)});
            route.x += kLegs[leg].dx;
            route.y += kLegs[leg].dy;
        }
    }
    return route;
}

// The pixels a shot shows differently from the bare map; each must be a dot in colour 40.
Dots dotsOn(const PngImage& shot) {
    static const Display earth = pictureDisplay("earth.zy");
    Dots dots;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int index = shot.indices[static_cast<std::size_t>(y * 320 + x)];
            if (index == earth.pixelAt(x, y)) continue;
            EXPECT_EQ(index, 40) << x << "," << y;
            dots.insert({x, y});
        }
    }
    return dots;
}

bool allBlack(const Display& display) {
    for (std::uint8_t pixel : display.pixels()) {
        if (pixel != 0) return false;
    }
    return true;
}

using RouteInterlude = LevelScreenTest;

}  // namespace

TEST_F(RouteInterlude, ShowsTheEarlierLegsAtOnceAndDrawsTheNewestSlowly) {
    struct Case {
        float level;
        int legsAtOnce;
        int legsInAll;  // drawn by the end
        int slowDots;
    };
    // On level 5 and later the fourth leg is left out and nothing is drawn slowly.
    for (Case c : {Case{1, 0, 1, 28}, Case{2, 1, 2, 45}, Case{3, 2, 3, 44}, Case{4, 3, 4, 46},
                   Case{5, 3, 3, 0}}) {
        SCOPED_TRACE(c.level);
        // Half a second in, the map waits before its slow leg (or, on level 5, before the end).
        GameOnPc first("at 0.5 shot early\n", shots());
        first.game.level = c.level;
        ASSERT_EQ(routeInterlude(first.pc, first.game), Screen::levelIntro);
        const double end = first.now();
        EXPECT_EQ(dotsOn(first.shot("early")), routeOf(c.legsAtOnce).dots);
        EXPECT_TRUE(allBlack(first.pc.display));
        const Route route = routeOf(c.legsInAll);
        EXPECT_EQ(first.game.trailX, route.x);
        EXPECT_EQ(first.game.trailY, route.y);
        // Two pauses of a second around a slow leg of one or two ticks a dot, one pause without.
        const double pauses = (c.slowDots > 0 ? 2 : 1) * 18 * kTickSeconds;
        EXPECT_GE(end, pauses + c.slowDots * kTickSeconds - kTickSeconds);
        EXPECT_LE(end, pauses + c.slowDots * 2 * kTickSeconds + kTickSeconds);
        EXPECT_TRUE(first.sounds.empty());

        // In the last pause the whole route stands on the map.
        GameOnPc last("at " + std::to_string(end - 0.5) + " shot last\n", shots());
        last.game.level = c.level;
        routeInterlude(last.pc, last.game);
        EXPECT_EQ(dotsOn(last.shot("last")), route.dots);
    }
}

// A slow leg's dot follows the one before at the first tick whose reading is 0.055 s past the
// reading at that dot, or once midnight has set the clock back. In the evening a float reading
// steps by 1/128 s, which a float sum would shortcut; at 23:59:58 the leg runs past midnight.
TEST_F(RouteInterlude, TheSlowLegPlotsADotWhenTheClockHasMovedOnAtAnyHourAndPastMidnight) {
    struct Case {
        const char* clock;
        double seconds;
    };
    for (Case c :
         {Case{"12:00:00.00", 43200}, Case{"20:00:00.00", 72000}, Case{"23:59:58.00", 86398}}) {
        SCOPED_TRACE(c.clock);
        const std::string clockLine = std::string("clock ") + c.clock + "\n";
        // Virtual time of a tick counted from the interlude's start, and the clock's reading in it.
        const double startTick = std::floor(c.seconds / kTickSeconds);
        auto tickTime = [&](double tick) { return (startTick + tick) * kTickSeconds - c.seconds; };
        auto readingIn = [&](double tick) {
            HeadlessPc clock(clockLine);
            clock.backend.waitUntil(tickTime(tick) + kTickSeconds / 2);
            return static_cast<double>(clock.pc.clock.clockSeconds());
        };
        // The first dot comes when the pause of 18 ticks ends.
        std::vector<double> dotTicks{18};
        while (dotTicks.size() < 28) {
            const double from = readingIn(dotTicks.back());
            double tick = dotTicks.back() + 1;
            for (double reading = readingIn(tick); reading < from + 0.055 && reading >= from;
                 reading = readingIn(++tick)) {
            }
            dotTicks.push_back(tick);
        }

        // Shots in the middle of every other tick, up to the earliest the map could be cleared.
        std::string script = clockLine;
        std::vector<double> shotTicks;
        for (double tick = 18; tick < 18 + 28 + 18; tick += 2) {
            shotTicks.push_back(tick);
            script += "at " + std::to_string(tickTime(tick) + kTickSeconds / 2) + " shot tick" +
                      std::to_string(static_cast<int>(tick)) + "\n";
        }
        GameOnPc run(script, shots());
        ASSERT_EQ(routeInterlude(run.pc, run.game), Screen::levelIntro);
        EXPECT_EQ(run.game.trailX, routeOf(1).x);
        for (double tick : shotTicks) {
            const auto expected = static_cast<std::size_t>(std::count_if(
                dotTicks.begin(), dotTicks.end(), [&](double t) { return t <= tick; }));
            EXPECT_EQ(dotsOn(run.shot("tick" + std::to_string(static_cast<int>(tick)))).size(),
                      expected)
                << "tick " << tick;
        }
    }
}

}  // namespace zyzy

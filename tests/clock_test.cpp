// SPDX-License-Identifier: MIT
// The BIOS clock and the tick-counting sleep, on virtual time.
#include "pc/Clock.h"

#include <gtest/gtest.h>

#include "HeadlessPc.h"

namespace zyzy {

namespace {
double ticks(double seconds) {
    return seconds / kTickSeconds;
}
}  // namespace

TEST(Clock, ReadsTheTimeOfDayInWholeTicksAsDosReportedThem) {
    // 12:00:00.00 falls inside tick 786520, which began at 43199.9989 s: DOS said 11:59:59.99.
    // 06:00:00.50 is in tick 393269, begun at 21600.4938 s; 00:00:01.00 in tick 18, at 0.9887 s.
    struct Case {
        const char* clock;
        float reading;
    };
    for (Case c : {Case{"12:00:00.00", 43199.99f}, Case{"06:00:00.50", 21600.49f},
                   Case{"00:00:01.00", 0.98f}}) {
        HeadlessPc run(std::string("clock ") + c.clock + "\n");
        EXPECT_EQ(run.pc.clock.clockSeconds(), c.reading) << c.clock;
    }
}

TEST(Clock, MovesOnOneTickAtATime) {
    HeadlessPc run("clock 12:00:00.00\n");
    float first = run.pc.clock.clockSeconds();
    // Within one tick the reading does not move; a tick later it has moved by one tick.
    run.backend.waitUntil(0.02);
    float sameTick = run.pc.clock.clockSeconds();
    run.backend.waitUntil(0.02 + kTickSeconds);
    float nextTick = run.pc.clock.clockSeconds();
    EXPECT_EQ(first, sameTick);
    EXPECT_NEAR(nextTick - first, kTickSeconds, 0.011);
}

TEST(Clock, FallsBackToZeroAtMidnight) {
    HeadlessPc run("clock 23:59:59.90\n");
    EXPECT_GT(run.pc.clock.clockSeconds(), 86399.8f);
    run.backend.waitUntil(0.2);
    EXPECT_LT(run.pc.clock.clockSeconds(), 0.2f);
}

TEST(Clock, AClockWaitEndsAtItsTickOrWhenMidnightComes) {
    HeadlessPc run("clock 12:00:00.00\n");
    float target = run.pc.clock.clockSeconds() + 0.003f;
    run.pc.clock.waitForClock(target);
    EXPECT_GE(run.pc.clock.clockSeconds(), target);
    EXPECT_LE(ticks(run.backend.now()), 1.01);

    HeadlessPc late("clock 23:59:59.97\n");
    late.pc.clock.waitForClock(86400.5f);  // a value the clock never reads
    EXPECT_LT(late.backend.now(), 0.2);
}

TEST(Clock, AWaitForTheNextTickLastsOneTickAtAnyTimeOfDay) {
    // In the evening a single float holds the reading only to 1/128 s; the last tick of the
    // day ends at midnight, where the reading falls back to 0.
    for (const char* clock : {"00:00:00.00", "12:00:00.00", "20:00:00.00", "23:59:59.90"}) {
        HeadlessPc run(std::string("clock ") + clock + "\n");
        run.pc.clock.waitForNextTick();
        double first = ticks(run.backend.now());
        EXPECT_GT(first, 0) << clock;
        EXPECT_LE(first, 1) << clock;
        for (int i = 0; i < 3; ++i) run.pc.clock.waitForNextTick();
        EXPECT_NEAR(ticks(run.backend.now()) - first, 3, 1e-3) << clock;
    }
}

TEST(Clock, ALevelAcrossMidnightKeepsCounting) {
    EXPECT_EQ(Clock::continuousSince(5.0f, 86390.0f), 86405.0f);
    EXPECT_EQ(Clock::continuousSince(86395.0f, 86390.0f), 86395.0f);
    EXPECT_EQ(Clock::continuousSince(86399.0f, 86400.0f), 86399.0f);  // a hit moved the start on
}

TEST(Sleep, CountsEighteenTicksASecondPlusOneEveryFive) {
    struct Case {
        int seconds;
        int ticks;
    };
    for (Case c : {Case{1, 18}, Case{2, 36}, Case{3, 55}, Case{5, 91}}) {
        HeadlessPc run;
        run.pc.clock.sleepSeconds(c.seconds);
        // The count runs out at a tick boundary, the first tick being part of one.
        EXPECT_GT(ticks(run.backend.now()), c.ticks - 1) << c.seconds;
        EXPECT_LE(ticks(run.backend.now()), c.ticks + 1e-6) << c.seconds;
    }
}

TEST(Sleep, AKeyEndsItAndStaysInTheBuffer) {
    HeadlessPc run("at 0.5 key Space\n");
    run.pc.clock.sleepSeconds(2);
    EXPECT_NEAR(run.backend.now(), 0.5, 0.002);
    EXPECT_EQ(run.pc.keyboard.pollKey(), " ");
}

TEST(Sleep, KeysAlreadyWaitingDoNotEndIt) {
    HeadlessPc run("at 0 key Enter\n");
    run.backend.waitUntil(0.01);
    run.pc.clock.sleepSeconds(1);
    EXPECT_GT(run.backend.now(), 0.9);
    EXPECT_EQ(run.pc.keyboard.pollKey(), "\r");
}

TEST(Sleep, ZeroWaitsForAKeyOnly) {
    HeadlessPc run("at 42 key a\n");
    run.pc.clock.sleepSeconds(0);
    EXPECT_NEAR(run.backend.now(), 42.0, 0.002);
}

TEST(Sleep, ATrappedBreakKeyEndsItToo) {
    HeadlessPc run("at 0.3 key Ctrl+ScrollLock\n");
    run.pc.keyboard.defineKeyTrap(19, std::string{'\x04', '\x46'});
    run.pc.keyboard.enableKeyTrap(19, [] {});
    run.pc.clock.sleepSeconds(2);
    EXPECT_NEAR(run.backend.now(), 0.3, 0.002);
    EXPECT_EQ(run.pc.keyboard.pollKey(), "");
}

}  // namespace zyzy

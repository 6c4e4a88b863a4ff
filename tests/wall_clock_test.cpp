// SPDX-License-Identifier: MIT
// The wall clock a real-time backend holds the game's time to: a stall is taken out down to the
// stall's limit, and a pause (a hidden page) is taken out whole, so that the game's time goes on
// from where it stood.
#include "replay/WallClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "replay/GameTime.h"

namespace zyzy {
namespace {

class NoInput : public GameTime::Source {
public:
    double nextArrival() override { return kForever; }
    void deliverNext() override {}
};

constexpr double kAway = 0.3;  // seconds the tests below sleep

void sleepAway() {
    std::this_thread::sleep_for(std::chrono::duration<double>(kAway));
}

TEST(WallClock, TakesOutAStallDownToItsLimitAndAPauseWhole) {
    NoInput input;
    GameTime time(input);
    WallClock stalled(time, {.mostBehind = WallClock::kStalledBehind});
    const double beforeStall = stalled.now();
    sleepAway();
    EXPECT_DOUBLE_EQ(stalled.now(), beforeStall + WallClock::kStalledBehind);

    WallClock paused(time, {});  // read as it is: only the pause is taken out
    const double beforePause = paused.now();
    paused.pause();
    sleepAway();
    paused.resume();
    const double afterPause = paused.now();
    EXPECT_GE(afterPause, beforePause);
    // Only the moments around the pause and the resume count, not the time slept.
    EXPECT_LT(afterPause - beforePause, kAway);
    sleepAway();
    EXPECT_GE(paused.now() - afterPause, kAway) << "the clock runs again after the resume";
}

}  // namespace
}  // namespace zyzy

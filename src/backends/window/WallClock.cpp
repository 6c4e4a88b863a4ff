// SPDX-License-Identifier: MIT
// Reading the wall clock on the game's scale, and sleeping toward a moment of the game's time.
#include "backends/window/WallClock.h"

#include <algorithm>
#include <thread>

namespace zyzy {

WallClock::WallClock(GameTime& time, Pace pace) : time_(time), pace_(pace) {}

double WallClock::now() {
    using namespace std::chrono;
    double wall = duration<double>(steady_clock::now() - origin_).count();
    // Measured from the last reading as well as from the game's time: a long wait reads the
    // wall clock every few milliseconds while the game's time stands at the wait's start, and
    // that is no stall.
    const double reached = std::max(time_.now(), last_);
    const double behind = wall - reached;
    if (behind > pace_.mostBehind) {
        origin_ +=
            duration_cast<steady_clock::duration>(duration<double>(behind - pace_.mostBehind));
        wall = reached + pace_.mostBehind;
    }
    last_ = wall;
    return wall;
}

double WallClock::feed(double time, double wall) {
    time_.renderSoundTo(wall);
    return std::clamp(time - wall, pace_.shortestSleep, pace_.longestSleep);
}

void WallClock::rested() {
    using namespace std::chrono;
    last_ = duration<double>(steady_clock::now() - origin_).count();
}

void WallClock::sleepUntil(double time) {
    for (double wall = now(); wall < time; wall = now()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(feed(time, wall)));
    }
}

}  // namespace zyzy

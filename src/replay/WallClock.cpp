// SPDX-License-Identifier: MIT
// Reading the wall clock on the game's scale, and sleeping toward a moment of the game's time.
#include "replay/WallClock.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace zyzy {

double localTimeOfDay() {
    using namespace std::chrono;
    auto nowPoint = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(nowPoint);
    std::tm local{};
    localtime_r(&seconds, &local);
    double fraction = duration<double>(nowPoint - system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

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

void WallClock::pause() {
    if (paused_) return;
    paused_ = true;
    pausedAt_ = std::chrono::steady_clock::now();
}

void WallClock::resume() {
    if (!paused_) return;
    paused_ = false;
    origin_ += std::chrono::steady_clock::now() - pausedAt_;
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The wall clock that a backend in real time holds the game's time to: the game's time may not
// run ahead of it, and while the game waits for it the speaker is rendered on, so that the sound
// card never runs dry.
#pragma once

#include <chrono>

#include "pc/Backend.h"
#include "replay/GameTime.h"

namespace zyzy {

class WallClock {
public:
    // A game this far behind the wall clock was stalled, in the window and on the page alike.
    static constexpr double kStalledBehind = 0.1;

    struct Pace {
        // A wait on the wall clock sleeps at least this long between two looks, and at most this
        // long, so that the card is fed.
        double shortestSleep = 0.0;
        double longestSleep = 0.0;
        // A game further than this behind the wall clock was stalled (the window dragged, the
        // machine suspended): its time pauses for the stall instead of rushing through what it
        // missed. kForever: the wall clock is read as it is.
        double mostBehind = kForever;
    };

    // Starts the clock at the game's time 0; `time` renders the speaker.
    WallClock(GameTime& time, Pace pace);

    // The wall clock in the game's seconds, after any stall is taken out.
    double now();
    // The game's time waits for `time`, which the wall clock has not reached at `wall` (its last
    // reading): renders the speaker up to the wall clock, and says how long to sleep before the
    // next look.
    double feed(double time, double wall);
    // Sleeps until the wall clock reaches `time`, feeding the card on the way: for a backend
    // that has nothing else to look at meanwhile.
    void sleepUntil(double time);
    // The game slept on purpose since the last reading (a wait while nothing sounds): that
    // time is the wait's, not a stall, and the game's time catches up with it.
    void rested();

    // The game is put away (a hidden page): the clock stands still until resume(), and the
    // game's time goes on from where it stood, as if no time had passed. It is not read
    // meanwhile.
    void pause();
    void resume();

private:
    GameTime& time_;
    Pace pace_;
    // The wall clock's moment at which the game's time 0 fell; moved on after a stall.
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    double last_ = 0.0;  // the last reading, on the game's scale
    std::chrono::steady_clock::time_point pausedAt_{};
    bool paused_ = false;
};

// The local time of day now, in seconds since midnight.
double localTimeOfDay();

}  // namespace zyzy

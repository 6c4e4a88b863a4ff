// SPDX-License-Identifier: MIT
// How the window's presses enter the game's time: a wait sleeps toward its end on the wall
// clock, and a press that comes in meanwhile enters at the game's time it reached.
#include "backends/window/WindowTime.h"

#include <algorithm>
#include <cmath>

#include "pc/Keyboard.h"
#include "replay/ScriptClock.h"

namespace zyzy {

namespace {

// A wait sleeps at least 2 ms, so that the player's beats of a wait on a sound pass in bursts
// instead of one wake-up each, and at most 5 ms, so that the sound card is fed; a game
// further behind the wall clock than a stall's limit was stalled.
constexpr WallClock::Pace kPace{
    .shortestSleep = 0.002, .longestSleep = 0.005, .mostBehind = WallClock::kStalledBehind};

}  // namespace

WindowTime::WindowTime(HandOver& handOver, std::optional<Script> replay,
                       const std::string& recordPath)
    : handOver_(handOver), clock_(time_, kPace) {
    if (replay) replay_.emplace(std::move(*replay));
    // A recording's `clock` line holds hundredths: the game starts on one, so that a replay
    // reads the very same clock.
    timeOfDayAtStart_ = replay_ ? replay_->clockStart() : clockOfScript(localTimeOfDay());
    if (!recordPath.empty()) {
        recording_ = std::make_unique<Recording>(recordPath, timeOfDayAtStart_);
    }
}

void WindowTime::connect(Keyboard& keyboard, SoundPlayer& player, GameTime::SoundSink sink) {
    keyboard_ = &keyboard;
    time_.connect(player, std::move(sink));
}

void WindowTime::finish() {
    if (recording_) recording_->end(time_.now());
}

double WindowTime::nextArrival() {
    if (!stamped_.empty()) return stampedAt_;
    return replay_ ? replay_->nextArrival() : kForever;
}

double WindowTime::reachable(double time) {
    for (;;) {
        HandOver::Look look = handOver_.look();
        const double wall = clock_.now();
        if (!look.presses.empty()) {
            if (replay_) {
                // The player takes over: the replay ends, and the press that ended it with it.
                replay_.reset();
                continue;
            }
            // The presses enter the game at this point of its time, a moment later than the
            // last one it reached, so that a replay delivers them at the same point.
            stamped_ = std::move(look.presses);
            stampedAt_ = std::min(time, std::max(wall, std::nextafter(time_.now(), kForever)));
            return stampedAt_;
        }
        if (wall >= time) return time;
        handOver_.sleep(clock_.feed(time, wall), look);
    }
}

void WindowTime::deliverNext() {
    if (stamped_.empty()) {
        replay_->deliverNext(*keyboard_);  // with no shot taker: screenshots are the headless run's
        return;
    }
    for (const KeyPress& press : stamped_) {
        if (recording_) recording_->press(stampedAt_, press);
        keyboard_->arrive(press);
    }
    stamped_.clear();
    stampedAt_ = kForever;
}

}  // namespace zyzy

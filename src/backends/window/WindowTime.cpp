// SPDX-License-Identifier: MIT
// How the window's presses enter the game's time: a wait sleeps toward its end on the wall
// clock, and a press that comes in meanwhile enters at the game's time it reached.
#include "backends/window/WindowTime.h"

#include <algorithm>
#include <cmath>

#include "pc/Keyboard.h"
#include "replay/ScriptClock.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {

// A wait sleeps at least 2 ms, so that the player's beats of a wait on a sound pass in bursts
// instead of one wake-up each, and at most 15 ms, so that the sound card is fed: it holds some
// 40 ms once it plays (SdlAudio), and a frame's wait of the flight is then one sleep. A game
// further behind the wall clock than a stall's limit was stalled.
constexpr WallClock::Pace kPace{
    .shortestSleep = 0.002, .longestSleep = 0.015, .mostBehind = WallClock::kStalledBehind};
// A wait while nothing sounds sleeps through to its end, looking up at least this often.
constexpr double kLongestRest = 1.0;
// The player's beats a wait must have heard nothing for before it sleeps: a flush still sounds
// until the next beat, and a condition on the player comes true on the first beat it is idle.
constexpr std::uint64_t kQuietBeats = 2;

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
    player_ = &player;
    time_.connect(player, std::move(sink));
}

void WindowTime::waitUntil(double deadline, const std::function<bool()>& done) {
    struct Waiting {
        WindowTime& time;
        ~Waiting() { time.waiting_ = false; }
    } waiting{*this};
    waiting_ = true;
    waitEnd_ = deadline;
    heardAt_ = player_ ? player_->beats() : 0;
    time_.waitUntil(deadline, done);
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
            if (!stamped_.empty()) {
                // The game is catching up with a rest that a press ended: these came after it.
                stamped_.insert(stamped_.end(), look.presses.begin(), look.presses.end());
                return std::min(time, stampedAt_);
            }
            // The presses enter the game at this point of its time, a moment later than the
            // last one it reached, so that a replay delivers them at the same point.
            stamped_ = std::move(look.presses);
            stampedAt_ = std::min(time, std::max(wall, std::nextafter(time_.now(), kForever)));
            return stampedAt_;
        }
        if (wall >= time) return time;
        if (mayRest()) {
            rest(look, wall);
            continue;
        }
        handOver_.sleep(clock_.feed(time, wall), look);
    }
}

// The game may sleep through a wait of its own while the player has been silent for a couple
// of beats: nothing then changes until the wait ends or an input comes. It no longer wakes
// every few milliseconds to render silence.
bool WindowTime::mayRest() {
    if (!waiting_ || !player_) return false;
    if (!player_->idle()) {
        heardAt_ = player_->beats();
        return false;
    }
    return player_->beats() >= heardAt_ + kQuietBeats;
}

void WindowTime::rest(const HandOver::Look& look, double wall) {
    const double end = std::min(waitEnd_, nextArrival());
    handOver_.sleep(std::min(end - wall, kLongestRest), look);
    clock_.rested();
    // The game's time catches up with the rest beat by beat, every condition of the wait looked
    // at on the way; a press that ended the rest enters at the moment it came, not at the rest's
    // start, so that the game's time afterwards keeps pace with the wall clock.
    HandOver::Look woken = handOver_.look();
    if (woken.presses.empty() || replay_) {
        if (!woken.presses.empty()) replay_.reset();
        return;
    }
    stamped_ = std::move(woken.presses);
    stampedAt_ = std::max(clock_.now(), std::nextafter(time_.now(), kForever));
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

// SPDX-License-Identifier: MIT
// How the page sleeps: the game suspends through Asyncify until the wall clock reaches what it
// waits for, a key event wakes it, or the speaker needs samples. Key events, paints and
// visibility changes all happen while it sleeps, never in the middle of one of its calls.
#include "backends/page/PageTime.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "pc/Keyboard.h"
#include "replay/ScriptClock.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {

// The browser's timers fire no sooner than about 4 ms once they follow one another, and while a
// sound plays the speaker is fed at least every 20 ms; its output holds more than that.
constexpr WallClock::Pace kPace{
    .shortestSleep = 0.004, .longestSleep = 0.02, .mostBehind = WallClock::kStalledBehind};
// With the player silent, nothing a wait looks at changes before its deadline or a key: the game
// sleeps toward them, though never so long that its next reading looks like a stall.
constexpr double kSilentSleep = 0.075;
// A game that runs without sleeping (it catches up after a stall) still lets the browser paint
// and deliver its events this often.
constexpr double kLongestTurnMilliseconds = 50.0;
constexpr double kMillisecondsPerSecond = 1000.0;

// The browser's side is script, which the C++ formatter would mangle.
// clang-format off

// Keeps Module.zyzyHidden up to date: a page the player cannot see (another tab, a minimised
// window, a page put away or frozen by the browser) is hidden. Each change wakes the game.
EM_JS(void, watchVisibility, (), {
    const update = (hidden) => {
        if (Module.zyzyHidden === hidden) return;
        Module.zyzyHidden = hidden;
        if (Module.zyzyWakeGame) Module.zyzyWakeGame();
    };
    const shown = () => update(document.visibilityState === "hidden");
    Module.zyzyHidden = document.visibilityState === "hidden";
    document.addEventListener("visibilitychange", shown);
    document.addEventListener("freeze", () => update(true));
    document.addEventListener("resume", shown);
    window.addEventListener("pagehide", () => update(true));
    window.addEventListener("pageshow", shown);
});

EM_JS(int, pageHidden, (), { return Module.zyzyHidden ? 1 : 0; });

// Sleeps `milliseconds` (negative: until woken) or until wakeGame(), whichever comes first. 0
// hands over the turn through a message, which comes back as soon as the browser is done.
// `gameTime` is there for the page's tests, which read the game's clock.
EM_ASYNC_JS(void, sleepOrWake, (double milliseconds, double gameTime), {
    Module.zyzyGameTime = gameTime;
    await new Promise((resolve) => {
        let timer = null;
        // A wake may come late (the turn's message after a key woke the game): it must not
        // take away the wake of the game's next sleep.
        const wake = () => {
            if (timer !== null) clearTimeout(timer);
            if (Module.zyzyWakeGame === wake) Module.zyzyWakeGame = null;
            resolve();
        };
        Module.zyzyWakeGame = wake;
        if (milliseconds > 0) {
            timer = setTimeout(wake, milliseconds);
        } else if (milliseconds === 0) {
            const channel = Module.zyzyTurnChannel || (Module.zyzyTurnChannel = new MessageChannel());
            channel.port1.onmessage = wake;
            channel.port2.postMessage(0);
        }
    });
});

// Called from an event: the game wakes once the event is over.
EM_JS(void, wakeGame, (), {
    if (Module.zyzyWakeGame) Promise.resolve().then(Module.zyzyWakeGame);
});

// clang-format on

}  // namespace

PageTime::PageTime(const std::string& recordPath, std::function<void()> beforeSleep)
    : beforeSleep_(std::move(beforeSleep)), clock_(time_, kPace) {
    // A recording's `clock` line holds hundredths: the game starts on one, so that a replay
    // reads the very same clock.
    timeOfDayAtStart_ = clockOfScript(localTimeOfDay());
    recording_ = std::make_unique<Recording>(recordPath, timeOfDayAtStart_);
    lastTurn_ = emscripten_get_now();
    watchVisibility();
}

void PageTime::connect(Keyboard& keyboard, SoundPlayer& player, GameTime::SoundSink sink) {
    keyboard_ = &keyboard;
    player_ = &player;
    time_.connect(player, std::move(sink));
}

void PageTime::disconnect() {
    keyboard_ = nullptr;
    player_ = nullptr;
}

void PageTime::waitUntil(double deadline, const std::function<bool()>& done) {
    waitDeadline_ = deadline;
    time_.waitUntil(deadline, done);
    waitDeadline_ = -kForever;
}

void PageTime::pressArrived(const KeyPress& press) {
    arrived_.push_back(press);
    wakeGame();
}

void PageTime::finish() {
    if (recording_) recording_->end(time_.now());
}

double PageTime::nextArrival() {
    return stamped_.empty() ? kForever : stampedAt_;
}

double PageTime::reachable(double time) {
    for (;;) {
        if (pageHidden()) sitOutHidden();
        if (emscripten_get_now() - lastTurn_ > kLongestTurnMilliseconds) sleep(0.0);
        const double wall = clock_.now();
        if (stamped_.empty() && !arrived_.empty()) {
            // The presses enter the game where the wall clock stands, a moment later than the
            // last time the game reached. The game may have slept past `time`: they then wait
            // there, and the game's time catches up with them.
            stamped_ = std::move(arrived_);
            arrived_.clear();
            stampedAt_ = std::max(wall, std::nextafter(time_.now(), kForever));
        }
        if (!stamped_.empty() && stampedAt_ < time) return stampedAt_;
        if (wall >= time) return time;
        sleep(sleepToward(time, wall));
    }
}

void PageTime::deliverNext() {
    for (const KeyPress& press : stamped_) {
        recording_->press(stampedAt_, press);
        keyboard_->arrive(press);
    }
    stamped_.clear();
    stampedAt_ = kForever;
}

double PageTime::sleepToward(double time, double wall) {
    const double fed = clock_.feed(time, wall);
    if (player_ && !player_->idle()) return fed;
    // A silent player changes nothing that a wait's condition looks at: the wait sleeps toward
    // its deadline, and a key wakes it.
    const double horizon = std::max(time, std::min(waitDeadline_, nextArrival()));
    return std::clamp(horizon - wall, kPace.shortestSleep, kSilentSleep);
}

void PageTime::sleep(double seconds) {
    beforeSleep_();
    sleepOrWake(seconds * kMillisecondsPerSecond, time_.now());
    lastTurn_ = emscripten_get_now();
}

void PageTime::sitOutHidden() {
    beforeSleep_();
    clock_.pause();
    while (pageHidden()) sleepOrWake(-1.0, time_.now());
    clock_.resume();
    lastTurn_ = emscripten_get_now();
}

}  // namespace zyzy

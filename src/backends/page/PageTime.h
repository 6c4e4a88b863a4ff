// SPDX-License-Identifier: MIT
// The game's time on the page: the window's rules (GameTime, held back to the wall clock) on the
// browser's only thread, where every sleep is a turn of the browser's. The key presses enter the
// game's time at the moment the game takes them in, and go into the page's recording.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/Backend.h"
#include "pc/KeyPress.h"
#include "replay/GameTime.h"
#include "replay/Recording.h"
#include "replay/WallClock.h"

namespace zyzy {

class Keyboard;

class PageTime : private GameTime::Source {
public:
    // Starts the wall clock and records the game into `recordPath`; `beforeSleep` runs before
    // every turn the game gives the browser (to show the frame, save files, feed the sound).
    // Throws std::runtime_error when the recording cannot be made.
    PageTime(const std::string& recordPath, std::function<void()> beforeSleep);
    PageTime(const PageTime&) = delete;
    PageTime& operator=(const PageTime&) = delete;

    // Delivers the presses to `keyboard` and renders `player` into `sink`.
    void connect(Keyboard& keyboard, SoundPlayer& player, GameTime::SoundSink sink);
    void disconnect();

    double now() const { return time_.now(); }
    double timeOfDayAtStart() const { return timeOfDayAtStart_; }
    void waitUntil(double deadline, const std::function<bool()>& done);
    void chargePoll() { time_.chargePoll(); }

    // A key event's press, taken in by the game at its next look; wakes the game.
    void pressArrived(const KeyPress& press);
    // The run is over: the recording's last line. Throws std::runtime_error when the recording
    // could not be written in full.
    void finish();

private:
    double nextArrival() override;
    double reachable(double time) override;
    void deliverNext() override;

    // How long to sleep toward `time`, not reached at `wall`; feeds the speaker up to `wall`.
    double sleepToward(double time, double wall);
    void sleep(double seconds);
    // A hidden page: the game's time stands still until the page shows again.
    void sitOutHidden();

    std::function<void()> beforeSleep_;
    GameTime time_{*this};
    WallClock clock_;
    double timeOfDayAtStart_ = 0.0;
    std::unique_ptr<Recording> recording_;
    // The deadline of the wait in progress; -kForever outside a wait.
    double waitDeadline_ = -kForever;
    double lastTurn_ = 0.0;  // the page's clock, in milliseconds, at the last turn

    std::vector<KeyPress> arrived_;  // since the last look
    std::vector<KeyPress> stamped_;  // taken in at stampedAt_, not yet delivered
    double stampedAt_ = kForever;
    Keyboard* keyboard_ = nullptr;
    SoundPlayer* player_ = nullptr;
};

}  // namespace zyzy

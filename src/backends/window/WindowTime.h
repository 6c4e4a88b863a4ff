// SPDX-License-Identifier: MIT
// The game's time in the window, on the game thread: the same rules as headless (GameTime), held
// back so that it never runs ahead of the wall clock. Its input is the window's presses, each
// stamped with the game's time of the moment the game thread takes it in and kept in the
// recording when there is one; or a replay's, until the player presses a key.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/window/HandOver.h"
#include "pc/Backend.h"
#include "pc/KeyPress.h"
#include "replay/GameTime.h"
#include "replay/Recording.h"
#include "replay/Script.h"
#include "replay/ScriptFeed.h"
#include "replay/WallClock.h"

namespace zyzy {

class Keyboard;

class WindowTime : private GameTime::Source {
public:
    // Starts the wall clock. `recordPath` empty: no recording; throws std::runtime_error when
    // the recording cannot be made.
    WindowTime(HandOver& handOver, std::optional<Script> replay, const std::string& recordPath);
    WindowTime(const WindowTime&) = delete;
    WindowTime& operator=(const WindowTime&) = delete;

    // Delivers the presses to `keyboard` and renders `player` into `sink`.
    void connect(Keyboard& keyboard, SoundPlayer& player, GameTime::SoundSink sink);
    void disconnect() { keyboard_ = nullptr; }

    double now() const { return time_.now(); }
    double timeOfDayAtStart() const { return timeOfDayAtStart_; }
    // The game's wait; while nothing sounds, it sleeps until the wait's end or the next input.
    void waitUntil(double deadline, const std::function<bool()>& done);
    void chargePoll() { time_.chargePoll(); }
    // The run is over: the recording's last line.
    void finish();

private:
    double nextArrival() override;
    double reachable(double time) override;
    void deliverNext() override;
    bool mayRest();
    void rest(const HandOver::Look& look, double wall);

    HandOver& handOver_;
    GameTime time_{*this};
    WallClock clock_;
    std::optional<ScriptFeed> replay_;
    double timeOfDayAtStart_ = 0.0;
    std::unique_ptr<Recording> recording_;
    std::vector<KeyPress> stamped_;  // presses taken in at stampedAt_, not yet delivered
    double stampedAt_ = kForever;
    Keyboard* keyboard_ = nullptr;
    const SoundPlayer* player_ = nullptr;
    // The game's wait under way: its end, and the player's beat at which it was last heard.
    bool waiting_ = false;
    double waitEnd_ = kForever;
    std::uint64_t heardAt_ = 0;
};

}  // namespace zyzy

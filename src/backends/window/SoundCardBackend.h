// SPDX-License-Identifier: MIT
// Real time and the sound card, with no window and no keys: the game's time, held back to the
// wall clock, renders the speaker for the card. For the tools that play sound on their own.
#pragma once

#include "backends/window/SdlAudio.h"
#include "pc/Backend.h"
#include "replay/GameTime.h"
#include "replay/WallClock.h"

namespace zyzy {

class SoundCardBackend : public Backend, private GameTime::Source {
public:
    // `pollSeconds`: how often a wait wakes to feed the card.
    SoundCardBackend(int bufferFrames, double pollSeconds, int volume);

    int sampleRate() const override { return GameTime::kSampleRate; }
    // Seconds on the wall clock since the start.
    double wall() { return clock_.now(); }

    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override;
    void disconnect() override { audio_.stop(); }
    double now() override { return time_.now(); }
    double timeOfDayAtStart() override { return 0.0; }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override {
        time_.waitUntil(deadline, done);
    }
    void chargePoll() override { time_.chargePoll(); }

private:
    double nextArrival() override { return kForever; }
    void deliverNext() override {}
    double reachable(double time) override {
        clock_.sleepUntil(time);
        return time;
    }

    SdlAudio audio_;
    int volume_;
    GameTime time_{*this};
    WallClock clock_;
};

}  // namespace zyzy

// Real time and the sound card, with no window and no keys: the game's time, held back to the
// wall clock, renders the speaker for the card. For the tools that play sound on their own.
#pragma once

#include <chrono>

#include "backends/window/SdlAudio.h"
#include "pc/Backend.h"
#include "replay/GameTime.h"

namespace zyzy {

class SoundCardBackend : public Backend, private GameTime::Source {
public:
    // `pollSeconds`: how often a wait wakes to feed the card.
    SoundCardBackend(int bufferFrames, double pollSeconds, int volume);

    int sampleRate() const override { return GameTime::kSampleRate; }
    // Seconds on the wall clock since the start.
    double wall() const;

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
    double reachable(double time) override;

    SdlAudio audio_;
    double pollSeconds_;
    int volume_;
    GameTime time_{*this};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace zyzy

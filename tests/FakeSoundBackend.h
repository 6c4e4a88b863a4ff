// SPDX-License-Identifier: MIT
// A backend with a virtual clock for the sound tests: every wait moves time on beat by beat,
// renders the player for the elapsed samples and checks the wait's condition after each beat
// (or after every few beats).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "pc/Backend.h"
#include "sound/SoundPlayer.h"

namespace zyzy::test {

// An entry the player started, and the beat it started on.
struct Started {
    std::uint64_t beat;
    SoundEntry entry;
};

class FakeSoundBackend : public Backend {
public:
    // A wait this long in virtual time means the sound it waits for never comes.
    static constexpr double kMaxWaitSeconds = 5 * 60.0;

    explicit FakeSoundBackend(SoundPlayer& player) : player_(player) {}

    int sampleRate() const override { return player_.sampleRate(); }
    void connect(Display&, Keyboard&, SoundPlayer&) override {}
    double now() override { return static_cast<double>(frames_) / player_.sampleRate(); }
    double timeOfDayAtStart() override { return 0.0; }
    void chargePoll() override {}

    void waitUntil(double deadline, const std::function<bool()>& done) override {
        const double giveUp = now() + kMaxWaitSeconds;
        while (!(done && done()) && now() < deadline) {
            if (now() > giveUp) throw std::runtime_error("waited more than five virtual minutes");
            advanceBeats(beatsPerLook);
        }
    }

    // How many beats the player steps between two looks of a wait at its condition: more than
    // one is a game that wakes late, as a busy machine may leave it.
    std::uint64_t beatsPerLook = 1;

    // Renders until the player has stepped `count` more beats.
    void advanceBeats(std::uint64_t count) {
        if (count == 0) return;
        const std::uint64_t lastBeat = player_.beats() + count - 1;
        const std::uint64_t target = SoundPlayer::beatFrame(lastBeat, player_.sampleRate()) + 1;
        render(target - frames_);
    }

    // Every sample rendered so far.
    const std::vector<float>& samples() const { return samples_; }

private:
    void render(std::uint64_t frames) {
        const std::size_t start = samples_.size();
        samples_.resize(start + frames);
        player_.render(samples_.data() + start, frames);
        frames_ += frames;
    }

    SoundPlayer& player_;
    std::uint64_t frames_ = 0;
    std::vector<float> samples_;
};

}  // namespace zyzy::test

// SPDX-License-Identifier: MIT
// The page's sound output: the samples the game's time renders on the game's thread are handed
// to the browser's audio thread (an AudioWorklet, speaker-worklet.js), which plays them from a
// queue; where the browser has no worklets, a script processor plays the same queue.
#pragma once

#include <cstddef>
#include <vector>

namespace zyzy {

class PageSpeaker {
public:
    // Opens the browser's sound output for samples at `sampleRate`; without one (no sound
    // allowed, none on the machine) the samples go nowhere.
    explicit PageSpeaker(int sampleRate);
    ~PageSpeaker();
    PageSpeaker(const PageSpeaker&) = delete;
    PageSpeaker& operator=(const PageSpeaker&) = delete;

    // Samples of the game's time, in order; they are kept until send().
    void take(const float* samples, std::size_t count);
    // Hands the samples taken to the output. A silence after the player has gone quiet is
    // left out, and the output told that the sound has ended: it plays what it holds without
    // waiting for more, then silence of its own.
    void send(bool playerIdle);
    // No more sound: the output stops.
    void stop();

private:
    std::vector<float> taken_;
    bool sounding_ = false;  // samples went out since the last end of a sound
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The sound card for the tools: the game's time renders the speaker into it.
#include "backends/window/SoundCardBackend.h"

namespace zyzy {

SoundCardBackend::SoundCardBackend(int bufferFrames, double pollSeconds, int volume)
    : audio_(bufferFrames), volume_(volume), clock_(time_, {.longestSleep = pollSeconds}) {
    audio_.startDriver();  // a tool has no picture to show first
}

void SoundCardBackend::connect(Display&, Keyboard&, SoundPlayer& player) {
    time_.connect(player,
                  [this](const float* samples, std::size_t count) { audio_.push(samples, count); });
    audio_.start(player, volume_);
}

}  // namespace zyzy

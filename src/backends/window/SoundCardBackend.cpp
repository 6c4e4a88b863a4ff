// The sound card's own clock for the tools: sleep until the wall clock reaches the game's
// time, rendering the speaker on the way so that the card never runs dry.
#include "backends/window/SoundCardBackend.h"

#include <algorithm>
#include <thread>

namespace zyzy {

SoundCardBackend::SoundCardBackend(int bufferFrames, double pollSeconds, int volume)
    : audio_(bufferFrames), pollSeconds_(pollSeconds), volume_(volume) {}

double SoundCardBackend::wall() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void SoundCardBackend::connect(Display&, Keyboard&, SoundPlayer& player) {
    time_.connect(player,
                  [this](const float* samples, std::size_t count) { audio_.push(samples, count); });
    audio_.start(player, volume_);
}

double SoundCardBackend::reachable(double time) {
    for (double wallNow = wall(); wallNow < time; wallNow = wall()) {
        time_.renderSoundTo(wallNow);
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::min(time - wallNow, pollSeconds_)));
    }
    return time;
}

}  // namespace zyzy

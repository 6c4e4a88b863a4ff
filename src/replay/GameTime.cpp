// SPDX-License-Identifier: MIT
// The rules of the game's time: fixed costs for polls, waits that jump to their end, and waits
// on a condition that move in beats of the player, so that they end on the beat the old PC's
// would have.
#include "replay/GameTime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "pc/RuntimeError.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {
constexpr std::size_t kRenderChunk = 4096;
}  // namespace

void GameTime::connect(SoundPlayer& player, SoundSink sink) {
    // A player made for another rate would step its beats off the samples rendered here, and
    // every wait on a sound would drift from the old PC's.
    if (player.sampleRate() != kSampleRate) {
        throw std::logic_error("the speaker's player is not made for the game's sample rate");
    }
    player_ = &player;
    sink_ = std::move(sink);
}

void GameTime::waitUntil(double deadline, const std::function<bool()>& done) {
    auto finished = [&] { return (done && done()) || now_ >= deadline; };
    while (!finished()) {
        // A condition may hang on the speaker, which moves on every beat; a plain wait can
        // jump straight to its deadline or to the next input. A press that comes in on the
        // way ends the step, and the condition is looked at again.
        double step = std::min(deadline, source_.nextArrival());
        if (done) step = std::min(step, now_ + kSecondsPerBeat);
        advanceToward(std::isinf(step) ? maxTime_ : step);
    }
}

void GameTime::advanceTo(double time) {
    // A poll costs its time whatever comes in meanwhile.
    while (advanceToward(time) < time) {
    }
}

double GameTime::advanceToward(double time) {
    if (time > now_) time = source_.reachable(time);
    for (double next = source_.nextArrival(); next <= time; next = source_.nextArrival()) {
        renderSoundTo(std::max(next, now_));
        now_ = std::max(next, now_);
        source_.deliverNext();
    }
    if (time >= maxTime_) {
        renderSoundTo(maxTime_);
        now_ = maxTime_;
        throw ProgramExit{kExitMaxTime};
    }
    renderSoundTo(time);
    now_ = std::max(now_, time);
    return now_;
}

void GameTime::renderSoundTo(double time) {
    if (!player_ || std::isinf(time)) return;
    auto target = static_cast<std::uint64_t>(std::floor(time * kSampleRate));
    while (samplesRendered_ < target) {
        std::size_t frames = std::min<std::uint64_t>(target - samplesRendered_, kRenderChunk);
        if (sink_) {
            samples_.resize(frames);
            player_->render(samples_.data(), frames);
            sink_(samples_.data(), frames);
        } else {
            player_->render(nullptr, frames);
        }
        samplesRendered_ += frames;
    }
}

}  // namespace zyzy

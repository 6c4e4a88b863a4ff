// SPDX-License-Identifier: MIT
// The sound queue and its player: the game queues entries, the player steps them on the timer
// beat and draws the speaker's square wave.
#include "sound/SoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace zyzy {

namespace {

// Loudness of the square wave at volume 1: loud enough to hear, with room for the overshoot of
// a square wave without its highest harmonics (about 18 %).
constexpr float kFullAmplitude = 0.3f;
// A divisor of 0 makes the PIT count the full 16 bits.
constexpr double kDivisorZeroCounts = 65536.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// A square wave of amplitude 1 is (4 / pi) * sum over odd k of sin(2 pi k phase) / k.
constexpr double kSquareSeriesFactor = 4.0 / std::numbers::pi;

// The number of odd harmonics of a `frequency` that lie below half the sample rate.
int oddHarmonicsBelowNyquist(double frequency, int sampleRate) {
    const double limit = sampleRate / 2.0 / frequency;  // harmonic numbers k < limit
    return static_cast<int>(std::max(0.0, std::ceil((limit - 1.0) / 2.0)));
}

}  // namespace

SoundPlayer::SoundPlayer(int sampleRate) : sampleRate_(sampleRate) {
    // Enough for the lowest tone the PIT makes, at divisor 0.
    const int most = oddHarmonicsBelowNyquist(kPitClock / kDivisorZeroCounts, sampleRate);
    harmonicWeights_.resize(static_cast<std::size_t>(most));
    for (int n = 0; n < most; ++n) harmonicWeights_[n] = kSquareSeriesFactor / (2 * n + 1);
}

std::uint64_t SoundPlayer::beatFrame(std::uint64_t beat, int sampleRate) {
    // 64 bits hold beat * rate * 2048 for years of beats at any common rate.
    return beat * static_cast<std::uint64_t>(sampleRate) * kBeatDivisor / kPitClock;
}

// --- the game's calls --------------------------------------------------------------------------

bool SoundPlayer::tryEnqueue(const SoundEntry& entry) {
    if (full()) return false;
    slots_[written_ % kQueueCapacity] = entry;
    ++written_;
    if (entry.counted) nearlyDoneBeat_.reset();  // a beat before it did not see it
    return true;
}

void SoundPlayer::start() {
    if (written_ > std::max(lastStartAt_, flushBefore_)) startPending_ = true;
    lastStartAt_ = written_;
}

void SoundPlayer::stopAndFlush() {
    flushPending_ = true;
    flushBefore_ = written_;
    startPending_ = false;
}

int SoundPlayer::countedFrom(std::uint64_t index) const {
    int counted = 0;
    for (; index < written_; ++index) {
        if (slots_[index % kQueueCapacity].counted) ++counted;
    }
    return counted;
}

int SoundPlayer::countedWaiting() const {
    return countedFrom(flushPending_ ? flushBefore_ : read_);
}

int SoundPlayer::periodsLeft() const {
    return flushPending_ ? 0 : periodsLeft_;
}

bool SoundPlayer::idle() const {
    if (startPending_) return false;
    if (flushPending_) return true;
    return !running_;
}

bool SoundPlayer::full() const {
    return written_ - read_ >= kQueueCapacity;
}

bool SoundPlayer::nearlyDone() const {
    return countedWaiting() <= 1 && periodsLeft() <= 1;
}

bool SoundPlayer::nearlyDoneSince(std::uint64_t mark) const {
    return nearlyDoneBeat_ && *nearlyDoneBeat_ >= mark;
}

void SoundPlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

// --- moving time on ----------------------------------------------------------------------------

void SoundPlayer::setEntryLog(std::function<void(double, const SoundEntry&)> log) {
    entryLog_ = std::move(log);
}

void SoundPlayer::render(float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        while (nextBeatFrame_ <= frame_) {
            stepBeat();
            ++beats_;
            nextBeatFrame_ = beatFrame(beats_, sampleRate_);
        }
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(frames - done, nextBeatFrame_ - frame_));
        if (out != nullptr) {
            for (std::size_t i = 0; i < count; ++i) out[done + i] = nextSample();
        }
        frame_ += count;
        done += count;
    }
}

void SoundPlayer::stepBeat() {
    // What the game asked for since the last beat. A start it made before a flush is already
    // taken back; one made after it plays what was queued after the flush.
    if (flushPending_) {
        read_ = flushBefore_;
        flushPending_ = false;
        stop();
    }
    if (startPending_) {
        running_ = true;
        startPending_ = false;
    }
    if (running_) {
        if (periodsLeft_ > 0) --periodsLeft_;
        if (periodsLeft_ == 0) takeNextEntry();
    }
    if (nearlyDone()) nearlyDoneBeat_ = beats_;
}

void SoundPlayer::stop() {
    running_ = false;
    periodsLeft_ = 0;
    setTone(kSilentDivisor);
}

void SoundPlayer::takeNextEntry() {
    if (read_ == written_) {
        stop();  // the queue ran dry: the speaker falls silent
        return;
    }
    const SoundEntry entry = slots_[read_ % kQueueCapacity];
    ++read_;
    periodsLeft_ = entry.periods;
    setTone(entry.divisor);
    if (entryLog_) entryLog_(static_cast<double>(beats_) * kSecondsPerBeat, entry);
}

void SoundPlayer::setTone(std::uint16_t divisor) {
    const double counts = divisor == 0 ? kDivisorZeroCounts : static_cast<double>(divisor);
    const double frequency = static_cast<double>(kPitClock) / counts;
    phaseStep_ = frequency / sampleRate_;
    harmonics_ = divisor == kSilentDivisor ? 0 : oddHarmonicsBelowNyquist(frequency, sampleRate_);
    harmonics_ = std::min(harmonics_, static_cast<int>(harmonicWeights_.size()));
}

float SoundPlayer::nextSample() {
    if (harmonics_ == 0) return 0.0f;
    // The speaker's square wave as the sum of its odd harmonics, only those below half the
    // sample rate: nothing above it is made, so nothing folds back as an alias. The harmonics
    // come from powers of e^(2 pi i phase), in two interleaved runs (1, 5, 9, ... and 3, 7,
    // 11, ...), each multiplied on by e^(4 * 2 pi i phase).
    const double angle = kTwoPi * phase_;
    const double c1 = std::cos(angle);
    const double s1 = std::sin(angle);
    const double c2 = c1 * c1 - s1 * s1;
    const double s2 = 2.0 * c1 * s1;
    const double c4 = c2 * c2 - s2 * s2;
    const double s4 = 2.0 * c2 * s2;
    double ca = c1;  // harmonic 1, 5, 9, ...
    double sa = s1;
    double cb = c1 * c2 - s1 * s2;  // harmonic 3, 7, 11, ...
    double sb = c1 * s2 + s1 * c2;
    double sumA = 0.0;
    double sumB = 0.0;
    const double* weight = harmonicWeights_.data();
    int n = 0;
    for (; n + 1 < harmonics_; n += 2) {
        sumA += sa * weight[n];
        sumB += sb * weight[n + 1];
        const double nextCa = ca * c4 - sa * s4;
        sa = ca * s4 + sa * c4;
        ca = nextCa;
        const double nextCb = cb * c4 - sb * s4;
        sb = cb * s4 + sb * c4;
        cb = nextCb;
    }
    if (n < harmonics_) sumA += sa * weight[n];
    phase_ += phaseStep_;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(sumA + sumB) * kFullAmplitude * volume_;
}

}  // namespace zyzy

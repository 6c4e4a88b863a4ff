// The sound queue and its player: the game queues entries, the output side steps them on the
// timer beat and draws the speaker's square wave.
#include "platform/SoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zyzy {

namespace {

// Loudness of the square wave at volume 1: loud enough to hear, with room for the band-limiting
// overshoot.
constexpr float kFullAmplitude = 0.3f;
// A divisor of 0 makes the PIT count the full 16 bits.
constexpr double kDivisorZeroCounts = 65536.0;
// Above this many cycles per sample the tone lies beyond the Nyquist frequency.
constexpr double kNyquistStep = 0.5;

// The correction of PolyBLEP, which rounds each step of the square over one sample on either
// side so that high notes do not fold back as audible aliases. `t` is the phase since the step
// (0..1), `dt` the phase step per sample.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

SoundPlayer::SoundPlayer(int sampleRate) : sampleRate_(sampleRate) {}

std::uint64_t SoundPlayer::beatFrame(std::uint64_t beat, int sampleRate) {
    // 64 bits hold beat * rate * 2048 for years of beats at any common rate.
    return beat * static_cast<std::uint64_t>(sampleRate) * kBeatDivisor / kPitClock;
}

// --- game side ---------------------------------------------------------------------------------

bool SoundPlayer::tryEnqueue(const SoundEntry& entry) {
    const std::uint64_t write = writeIndex_.load(std::memory_order_relaxed);
    if (write - readIndex_.load(std::memory_order_acquire) >= kQueueCapacity) return false;
    slots_[write % kQueueCapacity] = entry;
    writeIndex_.store(write + 1, std::memory_order_release);
    if (entry.counted) {
        ++countedWritten_;
        ++countedSinceFlush_;
    }
    return true;
}

void SoundPlayer::start() {
    lastStart_ = writeIndex_.load(std::memory_order_relaxed);
    startAt_.store(lastStart_, std::memory_order_release);
}

void SoundPlayer::stopAndFlush() {
    lastFlush_ = writeIndex_.load(std::memory_order_relaxed);
    countedSinceFlush_ = 0;
    flushBefore_.store(lastFlush_, std::memory_order_release);
}

bool SoundPlayer::flushPending() const {
    return flushHonoured_.load(std::memory_order_acquire) < lastFlush_;
}

int SoundPlayer::countedWaiting() const {
    if (flushPending()) return static_cast<int>(countedSinceFlush_);
    return static_cast<int>(countedWritten_ - countedTaken_.load(std::memory_order_acquire));
}

int SoundPlayer::periodsLeft() const {
    if (flushPending()) return 0;
    return periodsLeft_.load(std::memory_order_acquire);
}

bool SoundPlayer::idle() const {
    const bool startPending =
        lastStart_ > lastFlush_ && startHonoured_.load(std::memory_order_acquire) < lastStart_;
    if (startPending) return false;
    if (flushPending()) return true;
    return !running_.load(std::memory_order_acquire);
}

bool SoundPlayer::full() const {
    return writeIndex_.load(std::memory_order_relaxed) -
               readIndex_.load(std::memory_order_acquire) >=
           kQueueCapacity;
}

bool SoundPlayer::nearlyDone() const {
    // The count first: the output side publishes a new entry's length before its count.
    const int waiting = countedWaiting();
    return waiting <= 1 && periodsLeft() <= 1;
}

void SoundPlayer::setVolume(float volume) {
    volume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

// --- output side -------------------------------------------------------------------------------

void SoundPlayer::setEntryLog(std::function<void(double, const SoundEntry&)> log) {
    entryLog_ = std::move(log);
}

void SoundPlayer::render(float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        while (nextBeatFrame_ <= frame_) {
            stepBeat();
            const std::uint64_t beat = beats_.load(std::memory_order_relaxed) + 1;
            beats_.store(beat, std::memory_order_release);
            nextBeatFrame_ = beatFrame(beat, sampleRate_);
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
    // The start request is read before the flush request: a start that follows a flush is
    // then always seen together with that flush, and never taken for one that precedes it.
    const std::uint64_t startAt = startAt_.load(std::memory_order_acquire);
    const std::uint64_t flushBefore = flushBefore_.load(std::memory_order_acquire);
    if (flushBefore > flushSeen_) honourFlush(flushBefore);
    if (startAt > startSeen_) {
        startSeen_ = startAt;
        // A start is void when a flush has since thrown away what it was meant to play.
        if (startAt > flushSeen_) runningLocal_ = true;
        running_.store(runningLocal_, std::memory_order_release);
        startHonoured_.store(startAt, std::memory_order_release);
    }

    if (runningLocal_) {
        if (periodsLocal_ > 0) --periodsLocal_;
        if (periodsLocal_ == 0) takeNextEntry();
        periodsLeft_.store(periodsLocal_, std::memory_order_release);
        running_.store(runningLocal_, std::memory_order_release);
    }
}

void SoundPlayer::honourFlush(std::uint64_t flushBefore) {
    for (; readLocal_ < flushBefore; ++readLocal_) {
        if (slots_[readLocal_ % kQueueCapacity].counted) ++countedTakenLocal_;
    }
    countedTaken_.store(countedTakenLocal_, std::memory_order_release);
    readIndex_.store(readLocal_, std::memory_order_release);
    // The entry playing goes too, unless the game queued it after the flush: between two beats
    // it may have flushed, queued a new tone and started it, and this beat took that tone.
    const bool playingQueuedAfter =
        runningLocal_ && periodsLocal_ > 0 && playingIndex_ >= flushBefore;
    if (!playingQueuedAfter) {
        periodsLocal_ = 0;
        runningLocal_ = false;
        setTone(kSilentDivisor);
        periodsLeft_.store(0, std::memory_order_release);
        running_.store(false, std::memory_order_release);
    }
    flushSeen_ = flushBefore;
    flushHonoured_.store(flushBefore, std::memory_order_release);
}

void SoundPlayer::takeNextEntry() {
    if (readLocal_ == writeIndex_.load(std::memory_order_acquire)) {
        // The queue ran dry: the player stops and the speaker falls silent.
        runningLocal_ = false;
        setTone(kSilentDivisor);
        return;
    }
    const SoundEntry entry = slots_[readLocal_ % kQueueCapacity];
    playingIndex_ = readLocal_;
    ++readLocal_;
    // The new entry's length goes out before the count of waiting entries drops: a game that
    // reads the count first (nearlyDone does) never pairs the new count with the last period
    // of the entry before.
    periodsLocal_ = entry.periods;
    periodsLeft_.store(periodsLocal_, std::memory_order_release);
    if (entry.counted) {
        ++countedTakenLocal_;
        countedTaken_.store(countedTakenLocal_, std::memory_order_release);
    }
    readIndex_.store(readLocal_, std::memory_order_release);
    setTone(entry.divisor);
    if (entryLog_) {
        entryLog_(static_cast<double>(beats_.load(std::memory_order_relaxed)) * kSecondsPerBeat,
                  entry);
    }
}

void SoundPlayer::setTone(std::uint16_t divisor) {
    const double counts = divisor == 0 ? kDivisorZeroCounts : static_cast<double>(divisor);
    phaseStep_ = static_cast<double>(kPitClock) / counts / sampleRate_;
    audible_ = divisor != kSilentDivisor && phaseStep_ < kNyquistStep;
}

float SoundPlayer::nextSample() {
    if (!audible_) return 0.0f;
    double value = phase_ < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase_, phaseStep_);
    value -= polyBlep(std::fmod(phase_ + 0.5, 1.0), phaseStep_);
    phase_ += phaseStep_;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(value) * kFullAmplitude * volume_.load(std::memory_order_relaxed);
}

}  // namespace zyzy

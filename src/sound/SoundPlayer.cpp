// The sound queue and its player: the game queues entries, the output side steps them on the
// timer beat and draws the speaker's square wave.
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
// Counts of counted entries queued are compared modulo this; the ring holds far fewer.
constexpr std::uint64_t kQueuedModulo = 256;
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

// --- game side ---------------------------------------------------------------------------------

bool SoundPlayer::tryEnqueue(const SoundEntry& entry) {
    const std::uint64_t write = writeIndex_.load(std::memory_order_relaxed);
    if (write - readIndex_.load(std::memory_order_acquire) >= kQueueCapacity) return false;
    slots_[write % kQueueCapacity] = entry;
    if (entry.counted) {
        ++countedWritten_;
        ++countedSinceFlush_;
        // Before the write index: the output side never takes more than it has counted.
        countedQueued_.store(countedWritten_, std::memory_order_release);
    }
    writeIndex_.store(write + 1, std::memory_order_release);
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

std::uint64_t SoundPlayer::nearlyDoneMark() const {
    return nearlyDoneBeats_.load(std::memory_order_acquire) / kQueuedModulo;
}

bool SoundPlayer::nearlyDoneSince(std::uint64_t mark) const {
    const std::uint64_t seen = nearlyDoneBeats_.load(std::memory_order_acquire);
    // A beat that looked before the game's last entry arrived does not count.
    return seen / kQueuedModulo != mark && seen % kQueuedModulo == countedWritten_ % kQueuedModulo;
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

    const std::uint64_t queued = countedQueued_.load(std::memory_order_acquire);
    if (queued <= countedTakenLocal_ + 1 && periodsLocal_ <= 1) {
        ++nearlyDoneLocal_;
        nearlyDoneBeats_.store(nearlyDoneLocal_ * kQueuedModulo + queued % kQueuedModulo,
                               std::memory_order_release);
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
    return static_cast<float>(sumA + sumB) * kFullAmplitude *
           volume_.load(std::memory_order_relaxed);
}

}  // namespace zyzy

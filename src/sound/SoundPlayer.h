// The PC speaker and the little player that fed it: a queue of notes consumed on a timer beat,
// turned here into a square wave for the audio device that holds no harmonic above half
// the sample rate.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace zyzy {

// The programmable interval timer of the PC counts at this rate. Channel 2 drives the speaker
// with a square wave of kPitClock / divisor Hz; the old runtime reprogrammed channel 0 to tick
// every kBeatDivisor counts and moved its sound queue on at each of those beats (about 582.6 Hz,
// one beat ~1.716 ms). Every duration of a tone or a note is a whole number of beats.
inline constexpr std::uint32_t kPitClock = 1193180;
inline constexpr std::uint32_t kBeatDivisor = 2048;
inline constexpr double kSecondsPerBeat = static_cast<double>(kBeatDivisor) / kPitClock;

// A divisor of 18 sets the speaker to about 66 kHz, which nobody hears: the runtime's silence.
inline constexpr std::uint16_t kSilentDivisor = 18;

// The runtime timed its sounds in counts of about 1/400 s and gave each count 1.5 beats of
// the player: periods = floor(1.5 * counts), at most what 16 bits hold.
constexpr std::uint16_t periodsFor(long counts) {
    constexpr long kMaxPeriods = 65535;
    return static_cast<std::uint16_t>(std::min(counts * 3 / 2, kMaxPeriods));
}

// One queued sound. `counted` is set for a tone, a note or a rest and clear for the short
// silent gap the music player puts after a note; only counted entries hold up a foreground
// sound. `periods` is the length in beats.
struct SoundEntry {
    bool counted = true;
    std::uint16_t periods = 0;
    std::uint16_t divisor = kSilentDivisor;
    bool operator==(const SoundEntry&) const = default;
};

// The queue and the player, shared by two sides that may run on two threads:
//
//  - the game thread (the single producer) queues entries, starts the player, flushes it and
//    reads the counts: tryEnqueue, start, stopAndFlush, countedWaiting, periodsLeft, idle, full,
//    nearlyDone, setVolume;
//  - the output side (the single consumer: the game's own time in the window and headless, the
//    browser's audio callback on the web page) calls render, which steps the player on its beat
//    and synthesises the samples.
//
// They meet only in a lock-free ring with atomic indices and a few atomic counters, so the
// output side never waits for the game. The game's requests to start and to flush are atomic
// snapshots of its write index; the output side honours them at its next beat. Until then
// idle() already answers as if a start had been honoured, and the counts as if a flush had, so
// a tone queued right after a flush is counted correctly.
class SoundPlayer {
public:
    static constexpr std::size_t kQueueCapacity = 38;

    explicit SoundPlayer(int sampleRate);
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // --- game side -------------------------------------------------------------------------

    // Appends an entry behind the ones waiting; false (and nothing queued) when the ring is
    // full. Does not start the player.
    bool tryEnqueue(const SoundEntry& entry);
    // Starts an idle player on everything queued so far; harmless when it already runs.
    void start();
    // The duration-0 tone: stop at once, throw away everything queued, silence the speaker.
    void stopAndFlush();

    // Counted entries queued and not yet started.
    int countedWaiting() const;
    // Beats left of the entry playing; 0 when idle.
    int periodsLeft() const;
    bool idle() const;
    bool full() const;
    // What a foreground sound waits for: at most one counted entry still waiting and the entry
    // playing has at most one period left, i.e. the sound before has nearly finished.
    bool nearlyDone() const;
    // The same moment for a game that looks only now and then: it lasts a single beat, and a
    // wait that missed it would go on for a whole note more. Take a mark when the wait begins;
    // nearlyDoneSince(mark) is true once the player has been nearly done on a beat since, with
    // every entry queued so far in view.
    std::uint64_t nearlyDoneMark() const;
    bool nearlyDoneSince(std::uint64_t mark) const;

    // 0..1; safe from any thread.
    void setVolume(float volume);

    // --- output side -----------------------------------------------------------------------

    // Produces `frames` mono samples (or, with `out` null, only moves time on) and steps the
    // player at each beat that falls inside them.
    void render(float* out, std::size_t frames);

    // Called on the output side for every entry the player starts, with the start time in
    // seconds counted from the first render. Set it before rendering begins.
    void setEntryLog(std::function<void(double startSeconds, const SoundEntry&)> log);

    // Beats stepped so far; safe from any thread.
    std::uint64_t beats() const { return beats_.load(std::memory_order_acquire); }
    int sampleRate() const { return sampleRate_; }

    // The sample on which beat `beat` falls: floor(beat * sampleRate * 2048 / 1193180), in
    // integers so that every run steps on the same samples.
    static std::uint64_t beatFrame(std::uint64_t beat, int sampleRate);

private:
    void stepBeat();
    void honourFlush(std::uint64_t flushBefore);
    void takeNextEntry();
    void setTone(std::uint16_t divisor);
    float nextSample();
    bool flushPending() const;

    const int sampleRate_;

    // The ring. A slot is written by the game before writeIndex_ passes it and read by the
    // output side before readIndex_ passes it; the game never writes a slot the output side
    // has not released. Indices count entries from the start and never wrap.
    std::array<SoundEntry, kQueueCapacity> slots_{};
    std::atomic<std::uint64_t> writeIndex_{0};
    std::atomic<std::uint64_t> readIndex_{0};

    // Requests of the game: the write index at the last start() and at the last
    // stopAndFlush(). A flush throws away every entry below its index; a start covers the
    // entries below its index and is void when a later flush covers them too.
    std::atomic<std::uint64_t> startAt_{0};
    std::atomic<std::uint64_t> flushBefore_{0};

    // What the output side has done, published for the game's queries.
    std::atomic<std::uint64_t> startHonoured_{0};
    std::atomic<std::uint64_t> flushHonoured_{0};
    std::atomic<std::uint64_t> countedTaken_{0};  // counted entries started or thrown away
    std::atomic<int> periodsLeft_{0};
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> beats_{0};
    std::atomic<float> volume_{1.0f};
    // Counted entries queued, for the output side's own count of those waiting.
    std::atomic<std::uint64_t> countedQueued_{0};
    // The beats on which the player was nearly done, times 256, plus the count of counted
    // entries queued that it saw then (modulo 256; at most 38 are ever in the ring).
    std::atomic<std::uint64_t> nearlyDoneBeats_{0};

    // Game thread only.
    std::uint64_t countedWritten_ = 0;
    std::uint64_t countedSinceFlush_ = 0;
    std::uint64_t lastStart_ = 0;
    std::uint64_t lastFlush_ = 0;

    // Output thread only.
    std::uint64_t frame_ = 0;  // samples rendered so far
    std::uint64_t nextBeatFrame_ = 0;
    std::uint64_t readLocal_ = 0;
    std::uint64_t playingIndex_ = 0;  // ring index of the entry playing
    std::uint64_t countedTakenLocal_ = 0;
    std::uint64_t nearlyDoneLocal_ = 0;
    std::uint64_t startSeen_ = 0;
    std::uint64_t flushSeen_ = 0;
    int periodsLocal_ = 0;
    bool runningLocal_ = false;
    int harmonics_ = 0;       // odd harmonics of the tone playing that are made; 0: silent
    double phase_ = 0.0;      // 0..1 through the square wave's cycle, kept across entries
    double phaseStep_ = 0.0;  // cycles per sample
    std::vector<double> harmonicWeights_;  // 4 / (pi * k) for k = 1, 3, 5, ...
    std::function<void(double, const SoundEntry&)> entryLog_;
};

}  // namespace zyzy

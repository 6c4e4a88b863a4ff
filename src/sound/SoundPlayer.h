// SPDX-License-Identifier: MIT
// The PC speaker and the little player that fed it: a queue of notes consumed on a timer beat,
// turned here into a square wave for the audio device that holds no harmonic above half
// the sample rate.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

// The queue and the player. Everything runs on one thread:
//
//  - the game (the tone service, Speaker) queues entries, starts the player, flushes it and
//    reads the counts: tryEnqueue, start, stopAndFlush and the queries;
//  - whatever moves time on calls render, which steps the player on its beat and makes the
//    samples. In the window, on the page and headless that is the game's own time
//    (GameTime::renderSoundTo) as the game's time passes, on the game's thread; the samples
//    then go to the sound card or the browser's audio thread.
//
// The player looks at its queue only on its beat: it honours a start or a flush at the next
// one, and the game's timing rests on that. Until then the queries answer as if it had: idle()
// is false once a start has asked for something to play, and after a flush the counts leave out
// what it throws away, so that a tone queued right after a flush is counted correctly. The
// flushed entries keep their places in the queue until that beat.
class SoundPlayer {
public:
    static constexpr std::size_t kQueueCapacity = 38;

    explicit SoundPlayer(int sampleRate);
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // --- the game's calls ------------------------------------------------------------------

    // Appends an entry behind the ones waiting; false (and nothing queued) when the queue is
    // full. Does not start the player.
    bool tryEnqueue(const SoundEntry& entry);
    // Starts an idle player, at its next beat, on everything queued so far; harmless when it
    // already runs. A start asks for nothing when no entry has come since the last start or
    // the last flush: not even an entry queued after it is then played.
    void start();
    // The duration-0 tone: at the next beat stop, throw away everything queued so far and
    // silence the speaker. It also takes back a start made before it.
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
    // every counted entry queued so far in view.
    std::uint64_t nearlyDoneMark() const { return beats_; }
    bool nearlyDoneSince(std::uint64_t mark) const;

    // 0..1
    void setVolume(float volume);

    // --- moving time on --------------------------------------------------------------------

    // Produces `frames` mono samples (or, with `out` null, only moves time on) and steps the
    // player at each beat that falls inside them.
    void render(float* out, std::size_t frames);

    // Called for every entry the player starts, with the start time in seconds counted from
    // the first render.
    void setEntryLog(std::function<void(double startSeconds, const SoundEntry&)> log);

    // Beats stepped so far.
    std::uint64_t beats() const { return beats_; }
    int sampleRate() const { return sampleRate_; }

    // The sample on which beat `beat` falls: floor(beat * sampleRate * 2048 / 1193180), in
    // integers so that every run steps on the same samples.
    static std::uint64_t beatFrame(std::uint64_t beat, int sampleRate);

private:
    void stepBeat();
    void stop();
    void takeNextEntry();
    int countedFrom(std::uint64_t index) const;
    void setTone(std::uint16_t divisor);
    float nextSample();

    const int sampleRate_;
    float volume_ = 1.0f;

    // The queue, a ring: the entries from read_ up to written_ wait, oldest first. The indices
    // count entries from the start and never wrap.
    std::array<SoundEntry, kQueueCapacity> slots_{};
    std::uint64_t written_ = 0;
    std::uint64_t read_ = 0;

    // The game's requests for the next beat, and where they stand in the queue: a flush throws
    // away the entries below flushBefore_.
    bool startPending_ = false;
    bool flushPending_ = false;
    std::uint64_t lastStartAt_ = 0;  // written_ at the last start()
    std::uint64_t flushBefore_ = 0;  // written_ at the last stopAndFlush()

    // The player.
    bool running_ = false;
    int periodsLeft_ = 0;      // of the entry playing
    std::uint64_t beats_ = 0;  // beats stepped
    // The last beat on which the player was nearly done; none once a counted entry has come
    // after it, since that beat did not see it.
    std::optional<std::uint64_t> nearlyDoneBeat_;

    // The samples.
    std::uint64_t frame_ = 0;  // samples rendered so far
    std::uint64_t nextBeatFrame_ = 0;
    int harmonics_ = 0;       // odd harmonics of the tone playing that are made; 0: silent
    double phase_ = 0.0;      // 0..1 through the square wave's cycle, kept across entries
    double phaseStep_ = 0.0;  // cycles per sample
    std::vector<double> harmonicWeights_;  // 4 / (pi * k) for k = 1, 3, 5, ...
    std::function<void(double, const SoundEntry&)> entryLog_;
};

}  // namespace zyzy

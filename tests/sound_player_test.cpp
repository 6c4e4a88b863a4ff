// SPDX-License-Identifier: MIT
// The sound queue and its player: beats and periods, the counts the game waits on, flushing,
// the requests honoured on the next beat, and the synthesised samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "FakeSoundBackend.h"
#include "sound/SoundPlayer.h"

namespace zyzy {
namespace {

constexpr int kSampleRate = 48000;

class SoundPlayerTest : public testing::Test {
protected:
    SoundPlayerTest() {
        player.setEntryLog([this](double seconds, const SoundEntry& entry) {
            started.push_back(
                {static_cast<std::uint64_t>(std::llround(seconds / kSecondsPerBeat)), entry});
        });
    }

    // Renders beats up to and including beat `beat`.
    void playThroughBeat(std::uint64_t beat) { clock.advanceBeats(beat + 1 - player.beats()); }

    // Something to interrupt: two long tones, the first under way.
    void playLongTonesThroughBeat5() {
        player.tryEnqueue({true, 100, 1000});
        player.tryEnqueue({true, 100, 1000});
        player.start();
        playThroughBeat(5);
    }

    SoundPlayer player{kSampleRate};
    test::FakeSoundBackend clock{player};
    std::vector<test::Started> started;
};

TEST(SoundPlayerBeat, FallsOnTheSampleOfItsExactTime) {
    EXPECT_EQ(SoundPlayer::beatFrame(0, kSampleRate), 0u);
    EXPECT_EQ(SoundPlayer::beatFrame(1, kSampleRate), 82u);  // 82.39 samples
    EXPECT_EQ(SoundPlayer::beatFrame(1193180, kSampleRate), 2048u * kSampleRate);
}

TEST_F(SoundPlayerTest, AnEntryOfNPeriodsLastsNBeats) {
    ASSERT_TRUE(player.tryEnqueue({true, 3, 1000}));
    ASSERT_TRUE(player.tryEnqueue({true, 2, 2000}));
    player.start();
    const std::vector<int> periodsAfterBeat = {3, 2, 1, 2, 1, 0};
    for (std::uint64_t beat = 0; beat < periodsAfterBeat.size(); ++beat) {
        playThroughBeat(beat);
        EXPECT_EQ(player.periodsLeft(), periodsAfterBeat[beat]) << "beat " << beat;
    }
    EXPECT_TRUE(player.idle());
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].beat, 0u);
    EXPECT_EQ(started[1].beat, 3u);
    EXPECT_EQ(started[1].entry, (SoundEntry{true, 2, 2000}));
}

TEST_F(SoundPlayerTest, EntryLogCountsSecondsFromTheFirstRender) {
    playThroughBeat(99);
    ASSERT_TRUE(player.tryEnqueue({true, 5, 1000}));
    player.start();
    double seconds = -1.0;
    player.setEntryLog([&](double at, const SoundEntry&) { seconds = at; });
    playThroughBeat(100);
    EXPECT_DOUBLE_EQ(seconds, 100 * 2048.0 / 1193180.0);
}

TEST_F(SoundPlayerTest, CountsOnlyCountedEntriesAsTheyStart) {
    player.tryEnqueue({true, 2, 1000});
    player.tryEnqueue({false, 1, kSilentDivisor});
    player.tryEnqueue({true, 2, 1000});
    EXPECT_EQ(player.countedWaiting(), 2);
    playThroughBeat(10);  // not started: nothing moves
    EXPECT_EQ(player.countedWaiting(), 2);
    EXPECT_TRUE(player.idle());
    EXPECT_TRUE(started.empty());

    player.start();
    EXPECT_FALSE(player.idle());
    const int firstBeat = static_cast<int>(player.beats());
    const std::vector<int> waitingAfterBeat = {1, 1, 1, 0, 0, 0};
    for (int i = 0; i < static_cast<int>(waitingAfterBeat.size()); ++i) {
        playThroughBeat(firstBeat + i);
        EXPECT_EQ(player.countedWaiting(), waitingAfterBeat[i]) << "beat " << i;
    }
    EXPECT_TRUE(player.idle());
}

TEST_F(SoundPlayerTest, NearlyDoneWhenOneCountedWaitsAndOnePeriodIsLeft) {
    player.tryEnqueue({true, 4, 1000});
    player.tryEnqueue({false, 1, kSilentDivisor});
    player.tryEnqueue({true, 4, 1000});
    player.tryEnqueue({true, 4, 1000});
    player.start();
    std::vector<bool> nearlyDone;
    for (std::uint64_t beat = 0; beat <= 8; ++beat) {
        playThroughBeat(beat);
        nearlyDone.push_back(player.nearlyDone());
    }
    // Beats 0-3 play the first entry with two counted behind it, beat 4 the gap, beats 5-8
    // the second entry with one behind it: done once that is down to one period.
    const std::vector<bool> expected = {false, false, false, false, false,
                                        false, false, false, true};
    EXPECT_EQ(nearlyDone, expected);
}

// The moment stays in view after the player has moved on, but only a beat that saw every
// entry the game has queued speaks for it.
TEST_F(SoundPlayerTest, NearlyDoneSinceKeepsTheMomentForEveryEntryQueued) {
    player.tryEnqueue({true, 4, 1000});
    player.start();
    const std::uint64_t mark = player.nearlyDoneMark();
    playThroughBeat(3);  // the tone's last period
    EXPECT_TRUE(player.nearlyDoneSince(mark));
    player.tryEnqueue({true, 4, 1000});
    player.tryEnqueue({true, 4, 1000});
    EXPECT_FALSE(player.nearlyDoneSince(mark));  // they came after that beat looked
    playThroughBeat(6);
    EXPECT_FALSE(player.nearlyDoneSince(mark));
    playThroughBeat(7);  // the second tone's last period, the third waiting
    EXPECT_TRUE(player.nearlyDoneSince(mark));
    playThroughBeat(9);  // the third plays: no longer nearly done, but it was
    EXPECT_FALSE(player.nearlyDone());
    EXPECT_TRUE(player.nearlyDoneSince(mark));
    EXPECT_FALSE(player.nearlyDoneSince(player.nearlyDoneMark()));
}

TEST_F(SoundPlayerTest, HoldsThirtyEightEntriesAndMakesRoomAsItPlays) {
    for (std::size_t i = 0; i < SoundPlayer::kQueueCapacity; ++i) {
        ASSERT_TRUE(player.tryEnqueue({true, 1, 1000}));
    }
    EXPECT_TRUE(player.full());
    EXPECT_FALSE(player.tryEnqueue({true, 1, 1000}));
    player.start();
    playThroughBeat(0);
    EXPECT_FALSE(player.full());
    EXPECT_TRUE(player.tryEnqueue({true, 1, 1000}));
    EXPECT_TRUE(player.full());
}

TEST_F(SoundPlayerTest, FlushStopsAtOnceAndKeepsWhatIsQueuedAfterIt) {
    playLongTonesThroughBeat5();
    player.stopAndFlush();
    // The game sees the flush before the player has honoured it on its beat.
    EXPECT_EQ(player.countedWaiting(), 0);
    EXPECT_EQ(player.periodsLeft(), 0);
    EXPECT_TRUE(player.idle());

    player.tryEnqueue({true, 3, 2000});
    EXPECT_EQ(player.countedWaiting(), 1);
    EXPECT_TRUE(player.idle());
    playThroughBeat(6);  // the flush is honoured: silence, and the new entry waits
    EXPECT_EQ(player.countedWaiting(), 1);
    EXPECT_TRUE(player.idle());
    const std::size_t silentFrom = clock.samples().size() - 1;
    playThroughBeat(20);
    EXPECT_TRUE(std::all_of(clock.samples().begin() + silentFrom, clock.samples().end(),
                            [](float sample) { return sample == 0.0f; }));

    player.start();
    playThroughBeat(21);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].entry.divisor, 2000);
    EXPECT_EQ(started[1].beat, 21u);
    EXPECT_EQ(player.countedWaiting(), 0);
}

TEST_F(SoundPlayerTest, FlushCancelsAStartThatCameBeforeIt) {
    player.tryEnqueue({true, 3, 1000});
    player.start();
    player.stopAndFlush();
    player.tryEnqueue({true, 3, 2000});
    playThroughBeat(5);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(player.idle());

    player.stopAndFlush();
    player.tryEnqueue({true, 3, 3000});
    player.start();  // a start after the flush stands
    EXPECT_FALSE(player.idle());
    playThroughBeat(6);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].entry.divisor, 3000);
}

TEST_F(SoundPlayerTest, SilenceIsExactlyZero) {
    playThroughBeat(10);  // idle
    player.tryEnqueue({true, 10, kSilentDivisor});
    player.tryEnqueue({true, 10, 20});  // 59659 Hz, above the Nyquist frequency
    player.start();
    playThroughBeat(30);
    EXPECT_TRUE(std::all_of(clock.samples().begin(), clock.samples().end(),
                            [](float sample) { return sample == 0.0f; }));
}

TEST_F(SoundPlayerTest, ToneHasTheSpeakerFrequencyAndTheVolume) {
    constexpr std::uint16_t kDivisor = 2386;  // 500.08 Hz
    player.setVolume(0.5f);
    player.tryEnqueue({true, 65535, kDivisor});
    player.start();
    const std::uint64_t oneSecond = 583;
    playThroughBeat(oneSecond);
    const auto& samples = clock.samples();
    int rising = 0;
    float peak = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++rising;
        peak = std::max(peak, std::abs(samples[i]));
    }
    const double seconds = static_cast<double>(samples.size()) / kSampleRate;
    EXPECT_NEAR(rising / seconds, 1193180.0 / kDivisor, 2.0);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 0.2f);
}

// The strength of `frequency` in Blackman-windowed samples (a single-bin DFT).
double strengthAt(const std::vector<float>& samples, double frequency) {
    const double n = static_cast<double>(samples.size());
    double re = 0.0;
    double im = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1);
        const double window = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
        const double angle =
            2.0 * std::numbers::pi * frequency * static_cast<double>(i) / kSampleRate;
        re += samples[i] * window * std::cos(angle);
        im += samples[i] * window * std::sin(angle);
    }
    return std::hypot(re, im);
}

TEST_F(SoundPlayerTest, HighTonesFoldNoHarmonicBackBelowHalfTheSampleRate) {
    // A naive square at these pitches puts its 3rd and 5th harmonics, folded back from above
    // 24 kHz, within 20 dB of the note; the player makes none of them.
    for (const std::uint16_t divisor : {148, 265, 1000}) {  // 8062, 4502.6, 1193.2 Hz
        SoundPlayer tone(kSampleRate);
        tone.tryEnqueue({true, 65535, divisor});
        tone.start();
        std::vector<float> samples(16384);
        tone.render(samples.data(), samples.size());
        const double frequency = 1193180.0 / divisor;
        const double fundamental = strengthAt(samples, frequency);
        for (int harmonic = 3; harmonic <= 41; harmonic += 2) {
            const double above = harmonic * frequency;
            if (above < kSampleRate / 2.0) continue;
            const double folded = std::abs(std::remainder(above, kSampleRate));
            EXPECT_LT(20 * std::log10(strengthAt(samples, folded) / fundamental), -70.0)
                << "divisor " << divisor << ", harmonic " << harmonic << " at " << folded << " Hz";
        }
    }
}

// The requests of one beat, as the game may make them between two beats of the player.
TEST_F(SoundPlayerTest, FlushQueueAndStartBetweenTwoBeatsPlayTheNewToneOnTheNextBeat) {
    playLongTonesThroughBeat5();
    player.stopAndFlush();
    player.tryEnqueue({true, 3, 2000});
    player.start();
    EXPECT_FALSE(player.idle());
    EXPECT_EQ(player.countedWaiting(), 1);
    EXPECT_EQ(player.periodsLeft(), 0);
    EXPECT_TRUE(player.nearlyDone());
    playThroughBeat(6);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].beat, 6u);
    EXPECT_EQ(started[1].entry.divisor, 2000);
    EXPECT_EQ(player.periodsLeft(), 3);
    EXPECT_EQ(player.countedWaiting(), 0);
}

// A start plays what was queued before it; one with nothing new since the last start or the
// last flush asks for nothing, and an entry queued after it waits for a start of its own.
TEST_F(SoundPlayerTest, AStartCoversOnlyWhatWasQueuedBeforeIt) {
    auto expectStartAsksForNothing = [this] {
        const std::size_t startedBefore = started.size();
        const int waiting = player.countedWaiting();
        player.start();
        EXPECT_TRUE(player.idle());
        player.tryEnqueue({true, 2, 2000});
        playThroughBeat(player.beats() + 4);
        EXPECT_EQ(started.size(), startedBefore);
        EXPECT_EQ(player.countedWaiting(), waiting + 1);
    };
    player.tryEnqueue({true, 2, 1000});
    player.start();
    playThroughBeat(5);  // played out
    EXPECT_TRUE(player.idle());
    expectStartAsksForNothing();
    player.start();  // the entry queued after that start
    EXPECT_FALSE(player.idle());
    playThroughBeat(11);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].beat, 11u);

    playThroughBeat(15);  // played out
    player.tryEnqueue({true, 2, 3000});
    player.stopAndFlush();
    expectStartAsksForNothing();
}

// The flushed entries keep their places until the beat that throws them away, so a game that
// flushes a full queue waits that beat for room.
TEST_F(SoundPlayerTest, AFlushedFullQueueMakesRoomOnTheNextBeat) {
    for (std::size_t i = 0; i < SoundPlayer::kQueueCapacity; ++i) {
        ASSERT_TRUE(player.tryEnqueue({true, 10, 1000}));
    }
    player.stopAndFlush();
    EXPECT_EQ(player.countedWaiting(), 0);
    EXPECT_TRUE(player.full());
    EXPECT_FALSE(player.tryEnqueue({true, 3, 2000}));
    playThroughBeat(0);
    EXPECT_FALSE(player.full());
    EXPECT_TRUE(player.tryEnqueue({true, 3, 2000}));
    EXPECT_EQ(player.countedWaiting(), 1);
}

TEST_F(SoundPlayerTest, LongRunsOfQueueingStartingAndFlushingPlayEachEntryOnceInOrder) {
    // The game and the rendering take turns in small steps, with the queue wrapping round
    // many times, a flush halfway and the counts read all along.
    constexpr int kEntries = 3000;
    std::vector<std::uint16_t> played;
    player.setEntryLog([&](double, const SoundEntry& entry) { played.push_back(entry.divisor); });
    std::vector<float> buffer(64);
    for (int i = 0; i < kEntries; ++i) {
        const SoundEntry entry{i % 3 != 0, 1, static_cast<std::uint16_t>(100 + i)};
        while (!player.tryEnqueue(entry)) {
            player.start();
            player.render(buffer.data(), buffer.size());
        }
        if (i % 7 == 0) player.start();
        if (i == kEntries / 2) player.stopAndFlush();
        if (i % 5 == 0) player.render(buffer.data(), buffer.size());
        ASSERT_LE(player.countedWaiting(), static_cast<int>(SoundPlayer::kQueueCapacity));
    }
    player.start();
    while (!player.idle()) player.render(buffer.data(), buffer.size());

    EXPECT_EQ(player.countedWaiting(), 0);
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(std::is_sorted(played.begin(), played.end()));
    EXPECT_EQ(std::adjacent_find(played.begin(), played.end()), played.end());
    // Everything queued after the flush plays.
    EXPECT_EQ(played.back(), 100 + kEntries - 1);
    const auto afterFlush = std::find(played.begin(), played.end(), 100 + kEntries / 2 + 1);
    EXPECT_EQ(played.end() - afterFlush, kEntries / 2 - 1);
}

}  // namespace
}  // namespace zyzy

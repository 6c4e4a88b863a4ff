// SPDX-License-Identifier: MIT
// The tone service and the music strings as the game uses them: tone limits and lengths,
// foreground waits, long and appended tunes, and the zero-length tone that silences everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FakeSoundBackend.h"
#include "pc/RuntimeError.h"
#include "sound/SoundPlayer.h"
#include "sound/Speaker.h"

namespace zyzy {
namespace {

constexpr int kSampleRate = 48000;

class SpeakerTest : public testing::Test {
protected:
    SpeakerTest() {
        player.setEntryLog([this](double seconds, const SoundEntry& entry) {
            started.push_back(
                {static_cast<std::uint64_t>(std::llround(seconds / kSecondsPerBeat)), entry});
        });
    }

    // Plays on until the queue has run dry.
    void playOut() {
        backend.waitUntil(kForever, [this] { return player.idle(); });
    }

    std::vector<std::uint16_t> startedDivisors() const {
        std::vector<std::uint16_t> divisors;
        for (const auto& start : started) {
            if (start.entry.counted) divisors.push_back(start.entry.divisor);
        }
        return divisors;
    }

    SoundPlayer player{kSampleRate};
    test::FakeSoundBackend backend{player};
    Speaker speaker{backend, player};
    std::vector<test::Started> started;
};

struct ToneLength {
    float duration;  // clock ticks
    int periods;
};

class SpeakerToneLength : public SpeakerTest, public testing::WithParamInterface<ToneLength> {};

TEST_P(SpeakerToneLength, IsOneAndAHalfPeriodsPerRoundedCount) {
    speaker.playTone(440, GetParam().duration);
    backend.advanceBeats(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].entry,
              (SoundEntry{true, static_cast<std::uint16_t>(GetParam().periods), toneDivisor(440)}));
}

INSTANTIATE_TEST_SUITE_P(Speaker, SpeakerToneLength,
                         testing::Values(ToneLength{0.08f, 3}, ToneLength{0.1f, 3},
                                         ToneLength{0.4f, 13},
                                         ToneLength{0.25f, 9},  // 5.5 counts round to 6
                                         ToneLength{1.0f, 33},
                                         ToneLength{65535.0f, 65535},  // both capped
                                         ToneLength{65535.4f, 65535}));

TEST_F(SpeakerTest, ToneTooShortForOneCountQueuesNothing) {
    speaker.playTone(440, 0.02f);
    backend.advanceBeats(5);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(player.idle());
}

TEST_F(SpeakerTest, FrequencyBecomesThePitDivisor) {
    speaker.playMusic("MB");
    for (long frequency : {37L, 440L, 32767L, 0L}) speaker.playTone(frequency, 1.0f);
    playOut();
    const std::vector<std::uint16_t> expected = {32248, 2711, 36, kSilentDivisor};
    EXPECT_EQ(startedDivisors(), expected);
}

struct ToneError {
    long frequency;
    float duration;
    const char* message;
};

class SpeakerToneError : public SpeakerTest, public testing::WithParamInterface<ToneError> {};

TEST_P(SpeakerToneError, IsRefused) {
    try {
        speaker.playTone(GetParam().frequency, GetParam().duration);
        FAIL() << "no error for " << GetParam().frequency << ", " << GetParam().duration;
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_EQ(player.countedWaiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Speaker, SpeakerToneError,
    testing::Values(ToneError{20, 1.0f, kIllegalFunctionCall},
                    ToneError{36, 1.0f, kIllegalFunctionCall},
                    ToneError{-1, 1.0f, kIllegalFunctionCall},
                    ToneError{32768, 1.0f, kOverflow},  // does not fit the 16-bit argument
                    ToneError{-32769, 1.0f, kOverflow}, ToneError{440, -0.5f, kIllegalFunctionCall},
                    ToneError{440, 65535.5f, kIllegalFunctionCall},  // rounds to 65536
                    ToneError{440, 1e30f, kIllegalFunctionCall},
                    ToneError{440, std::nanf(""), kIllegalFunctionCall}));

TEST_F(SpeakerTest, DurationIsCheckedBeforeTheFrequency) {
    // The runtime looks at the frequency only for a tone it is going to queue.
    EXPECT_NO_THROW(speaker.playTone(20, 0.0f));
    EXPECT_NO_THROW(speaker.playTone(20, 0.01f));
}

TEST_F(SpeakerTest, ZeroHertzIsThirteenPeriodsOfSilence) {
    speaker.playTone(0, 0.4f);
    backend.advanceBeats(20);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].entry, (SoundEntry{true, 13, kSilentDivisor}));
    EXPECT_TRUE(std::all_of(backend.samples().begin(), backend.samples().end(),
                            [](float sample) { return sample == 0.0f; }));
}

TEST_F(SpeakerTest, ForegroundToneWaitsUntilTheOneBeforeHasOnePeriodLeft) {
    speaker.playTone(440, 0.4f);  // idle: returns at once
    EXPECT_EQ(backend.now(), 0.0);
    backend.advanceBeats(3);

    speaker.playTone(880, 0.4f);
    // The first tone started on beat 0 with 13 periods; after beat 12 it has one left.
    EXPECT_EQ(player.beats(), 13u);
    EXPECT_EQ(player.periodsLeft(), 1);
    EXPECT_EQ(started.size(), 1u);
    backend.advanceBeats(1);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].beat, 13u);
}

TEST_F(SpeakerTest, RowOfForegroundSilencesPacesThirteenPeriodsAStep) {
    std::vector<std::uint64_t> returns;
    for (int step = 0; step < 8; ++step) {
        speaker.playTone(0, 0.4f);
        returns.push_back(player.beats());
    }
    for (std::size_t i = 3; i < returns.size(); ++i) {
        EXPECT_EQ(returns[i] - returns[i - 1], 13u) << "step " << i;
    }
}

// The moment a foreground tone waits for lasts one beat when another tone is queued behind the
// one playing. A game that looks only every few beats must still catch it: otherwise it waits
// a whole tone more, and the speaker falls silent between the tones.
TEST_F(SpeakerTest, ForegroundTonesStayBackToBackForAGameThatLooksLate) {
    for (const std::uint64_t beatsPerLook : {2u, 5u}) {
        SCOPED_TRACE(beatsPerLook);
        started.clear();
        backend.beatsPerLook = beatsPerLook;
        std::vector<std::uint64_t> returns;
        for (int step = 0; step < 8; ++step) {
            speaker.playTone(440, 0.4f);  // 13 periods
            returns.push_back(player.beats());
        }
        playOut();
        ASSERT_EQ(started.size(), 8u);
        for (std::size_t i = 1; i < started.size(); ++i) {
            EXPECT_EQ(started[i].beat, started[i - 1].beat + 13) << "tone " << i;
        }
        // Each call from the fourth on returns at most one look after the beat that lets it go.
        for (std::size_t i = 3; i < returns.size(); ++i) {
            EXPECT_LE(returns[i] - returns[i - 1], 13 + beatsPerLook) << "call " << i;
        }
    }
}

TEST_F(SpeakerTest, BackgroundTonesDoNotWait) {
    speaker.playMusic("MB");
    speaker.playTone(440, 1.0f);
    speaker.playTone(880, 1.0f);
    speaker.playTone(440, 1.0f);
    EXPECT_EQ(backend.now(), 0.0);
    EXPECT_EQ(player.countedWaiting(), 3);
}

TEST_F(SpeakerTest, LongBackgroundTuneReturnsWhenTheRestFits) {
    // 50 legato notes of 5 units (7 periods): 12 must start before the last one fits.
    speaker.playMusic("MB ML T255 L64 O2" + std::string(50, 'A'));
    EXPECT_TRUE(player.full());
    EXPECT_EQ(player.countedWaiting(), 38);
    ASSERT_EQ(started.size(), 12u);
    EXPECT_EQ(started.back().beat, 11u * 7);
    EXPECT_EQ(player.beats(), 11u * 7 + 1);
    playOut();
    EXPECT_EQ(started.size(), 50u);
}

TEST_F(SpeakerTest, ForegroundTuneReturnsAboutWhenItsLastNoteBegins) {
    // Five notes of 50 units (75 periods); the fourth has one period left after beat 299.
    speaker.playMusic("ML T120 L16 CDEFG");
    EXPECT_EQ(player.beats(), 300u);
    EXPECT_EQ(started.size(), 4u);
    backend.advanceBeats(1);
    ASSERT_EQ(started.size(), 5u);
    EXPECT_EQ(started.back().beat, 300u);
}

TEST_F(SpeakerTest, StringsAreAppendedBehindABackgroundTune) {
    speaker.playMusic("MB ML L16 O3 CDE");
    backend.advanceBeats(100);
    speaker.playMusic("FG");
    EXPECT_EQ(player.beats(), 100u);  // still background: no wait
    playOut();
    std::vector<std::uint64_t> beats;
    for (const auto& start : started) beats.push_back(start.beat);
    EXPECT_EQ(beats, (std::vector<std::uint64_t>{0, 75, 150, 225, 300}));
    std::vector<std::uint16_t> expected;
    for (int semitone : {0, 2, 4, 5, 7})
        expected.push_back(toneDivisor(noteFrequency(3, semitone)));
    EXPECT_EQ(startedDivisors(), expected);
}

TEST_F(SpeakerTest, ZeroDurationSilencesABackgroundTune) {
    speaker.playMusic("MB CDEFG");
    backend.advanceBeats(50);
    speaker.playTone(440, 0.0f);
    EXPECT_TRUE(player.idle());
    EXPECT_EQ(player.countedWaiting(), 0);
    backend.advanceBeats(1);
    const std::size_t silentFrom = backend.samples().size() - 1;
    backend.advanceBeats(1000);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(std::all_of(backend.samples().begin() + silentFrom, backend.samples().end(),
                            [](float sample) { return sample == 0.0f; }));
    // A foreground tone afterwards plays at once.
    speaker.playTone(440, 1.0f);
    backend.advanceBeats(1);
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(SpeakerTest, MusicSettingsLastFromStringToString) {
    speaker.playMusic("MB L8 O3 T200");
    speaker.playMusic("C");
    EXPECT_EQ(speaker.musicState(), (MusicState{3, 8, 200, Articulation::normal, true}));
    EXPECT_EQ(player.countedWaiting(), 1);  // background: the note waits in the queue
}

TEST_F(SpeakerTest, BadMusicStringIsAnIllegalFunctionCall) {
    EXPECT_THROW(speaker.playMusic("O7"), RuntimeError);
}

}  // namespace
}  // namespace zyzy

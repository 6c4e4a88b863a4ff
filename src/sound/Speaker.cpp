// SPDX-License-Identifier: MIT
// The tone service and the music strings on top of the sound queue: argument limits, durations
// in periods of the player's beat, and the foreground waits that pace the game.
#include "sound/Speaker.h"

#include <algorithm>

#include "pc/Backend.h"
#include "pc/Rounding.h"
#include "pc/RuntimeError.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {

// The tone service takes its frequency as a 16-bit integer.
constexpr long kMinArgument = -32768;
constexpr long kMaxArgument = 32767;
// Below 37 Hz the PIT divisor would not fit its 16 bits.
constexpr long kMinFrequency = 37;
// The duration must round to at most 65535 clock ticks; 65535.5 already rounds to the even
// 65536. The runtime measured a tone in counts of 22 per clock tick (about 400 a second).
constexpr float kFirstRefusedDuration = 65535.5f;
constexpr double kCountsPerTick = 22.0;
constexpr long kMaxCounts = 65535;

}  // namespace

Speaker::Speaker(Backend& backend, SoundPlayer& player) : backend_(backend), player_(player) {}

void Speaker::playTone(long frequency, float duration) {
    if (frequency < kMinArgument || frequency > kMaxArgument) throw RuntimeError(kOverflow);
    // `!(duration >= 0)` also turns away a NaN; comparing before rounding keeps huge values
    // from overflowing the conversion.
    if (!(duration >= 0.0f) || duration >= kFirstRefusedDuration) {
        throw RuntimeError(kIllegalFunctionCall);
    }
    if (duration == 0.0f) {
        player_.stopAndFlush();
        return;
    }
    const long counts = std::min(roundHalfEven(kCountsPerTick * duration), kMaxCounts);
    if (counts == 0) return;
    if (frequency != kSilentFrequency && frequency < kMinFrequency)
        throw RuntimeError(kIllegalFunctionCall);
    const std::uint16_t divisor =
        frequency == kSilentFrequency ? kSilentDivisor : toneDivisor(frequency);

    if (!state_.background) waitUntilNearlyDone();
    enqueueWaitingForRoom(SoundEntry{true, periodsFor(counts), divisor});
    player_.start();
}

void Speaker::playMusic(std::string_view music) {
    MusicInterpreter interpreter(music, state_);
    while (const auto entry = interpreter.next()) {
        enqueueWaitingForRoom(*entry);
        // A long tune starts playing as soon as it has filled the queue.
        if (player_.full()) player_.start();
    }
    player_.start();
    // The setting at the end of the string decides: a foreground tune returns about when its
    // last note begins, and that note sounds on while the game continues.
    if (!state_.background) waitUntilNearlyDone();
}

void Speaker::waitUntilNearlyDone() {
    const std::uint64_t mark = player_.nearlyDoneMark();
    backend_.waitUntil(
        kForever, [this, mark] { return player_.nearlyDone() || player_.nearlyDoneSince(mark); });
}

void Speaker::enqueueWaitingForRoom(const SoundEntry& entry) {
    while (!player_.tryEnqueue(entry)) {
        // A full queue only drains while the player runs.
        player_.start();
        backend_.waitUntil(kForever, [this] { return !player_.full(); });
    }
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// What the game calls to make a sound: the tone service (one tone) and the music-string
// language (a tune), both feeding the one shared sound queue of the PC speaker.
#pragma once

#include <string_view>

#include "sound/MusicString.h"

namespace zyzy {

class Backend;
class SoundPlayer;

// Runs on the game thread. A foreground sound holds the game until the sound before it has
// nearly finished (the speaker is one voice: the game can only get one note ahead); a
// background sound is queued and the game runs on. The waits go through the backend, so they
// pass in real time in the window and in virtual time headless.
// The frequency that sounds nothing for the tone's length.
inline constexpr long kSilentFrequency = 0;

class Speaker {
public:
    Speaker(Backend& backend, SoundPlayer& player);

    // One tone: `frequency` in Hz (kSilentFrequency for a silence, 37..32767 for a tone) and
    // `duration` in clock ticks of 1/18.2 s; a duration of 0 stops whatever plays and empties the
    // queue. Throws RuntimeError on arguments the runtime refused.
    void playTone(long frequency, float duration);

    // A music string: interprets it, queues its notes (waiting for room when the queue is
    // full) and, unless the string leaves background mode on, waits until its last note has
    // begun. Appends behind a background tune that still plays.
    void playMusic(std::string_view music);

    const MusicState& musicState() const { return state_; }

private:
    void waitUntilNearlyDone();
    void enqueueWaitingForRoom(const SoundEntry& entry);

    Backend& backend_;
    SoundPlayer& player_;
    MusicState state_;
};

}  // namespace zyzy

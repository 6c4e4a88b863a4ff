// SPDX-License-Identifier: MIT
// The speaker on the sound card. The game's time renders the speaker, so that every wait on a
// sound ends at the same moment as in a replay; the samples go into a ring that SDL's audio
// callback plays a little behind, at the card's own pace. The card opens for the first sound
// once the driver has started; one that has had nothing to play for a second is closed, and
// opened again for the next sound.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "replay/GameTime.h"

namespace zyzy {

class SoundPlayer;
class WavWriter;

class SdlAudio {
public:
    static constexpr int kDefaultBufferFrames = 256;

    // The card is opened at the game's rate, asking for a buffer of `bufferFrames`.
    explicit SdlAudio(int bufferFrames = kDefaultBufferFrames);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The rate of the samples the card is given: the game's time renders them at its own.
    int sampleRate() const { return GameTime::kSampleRate; }
    // Starts SDL's sound driver, on the thread that owns SDL; prints one line when there is
    // none. What the game pushes before waits in the ring for it.
    void startDriver();
    // Sets `player`'s volume (0..100) and lets the card play.
    void start(SoundPlayer& player, int volume);
    // Lets the card play what is waiting (a tune's last notes), then stops it.
    void stop();
    // The game thread's samples, in order; dropped without a card or when the card fell behind.
    // Silence for a second with nothing waiting closes the card; the next sound opens it again.
    void push(const float* samples, std::size_t count);
    // Hands every sample the card gets (or, without a card, would get) to `recorder` as well,
    // until called with nullptr; once this returns, the earlier recorder is no longer used.
    void record(WavWriter* recorder);
    // Whether the recorder failed to take samples (a full disk); the recording then stopped.
    bool recordingFailed() const { return recordingFailed_; }
    // Why it failed, naming the file.
    std::string recordingFailure();

private:
    SDL_AudioDeviceID openDevice();  // prints one line when there is none
    static void reportNoDevice();
    void rest();
    void wake();
    static void callback(void* self, Uint8* stream, int length);
    void play(float* out, std::size_t frames);

    // About 0.34 s at 48 kHz: far more than the card is ever behind the game.
    static constexpr std::size_t kRingFrames = 16384;

    int bufferFrames_;
    SDL_AudioDeviceID device_ = 0;
    std::atomic<bool> driverStarted_{false};  // set once, after SDL's driver is up
    bool driverFailed_ = false;               // read after driverStarted_
    // Game thread only: the card closed (or not yet opened) while the player is silent, and
    // what it needs to open it again as it was.
    bool resting_ = true;
    bool playing_ = false;            // started and not stopped
    std::uint64_t silentFrames_ = 0;  // since the last sound
    // Single producer (the game thread), single consumer (the callback); indices never wrap.
    std::array<float, kRingFrames> ring_{};
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> read_{0};
    std::atomic<bool> draining_{false};  // the end: play what is left without waiting for more
    bool primed_ = false;  // callback only: enough is buffered to play on without a gap

    std::mutex recorderMutex_;  // between the game thread's samples and a new recorder
    WavWriter* recorder_ = nullptr;
    std::string recordingFailure_;  // guarded by recorderMutex_
    std::atomic<bool> recordingFailed_{false};
};

}  // namespace zyzy

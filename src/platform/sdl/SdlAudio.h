// The speaker on the sound card: SDL's audio callback runs the sound player, which synthesises
// the square wave. Without a sound card a timer thread keeps the player's beat instead, so
// foreground tunes still end on time.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <thread>

namespace zyzy {

class SoundPlayer;
class WavWriter;

class SdlAudio {
public:
    SdlAudio();  // opens the device, paused; prints one line when there is none
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The device's rate; the player must be made for it.
    int sampleRate() const { return sampleRate_; }
    // Starts playing `player` at `volume` (0..100).
    void start(SoundPlayer& player, int volume);
    // Stops calling the player; it may go away afterwards.
    void stop();
    // Hands every sample the player renders to `recorder` as well, until called with nullptr;
    // once this returns, the earlier recorder is no longer used.
    void record(WavWriter* recorder);
    // Whether the recorder failed to take samples (a full disk); the recording then stopped.
    bool recordingFailed() const { return recordingFailed_; }

private:
    static void callback(void* self, Uint8* stream, int length);
    void render(float* out, std::size_t frames);
    void silentLoop();

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 48000;
    std::atomic<SoundPlayer*> player_{nullptr};
    std::thread silentThread_;
    std::atomic<bool> stopping_{false};
    std::mutex recorderMutex_;  // the silent thread's stand-in for the device's lock
    WavWriter* recorder_ = nullptr;
    std::atomic<bool> recordingFailed_{false};
};

}  // namespace zyzy

// The speaker on the sound card: SDL's audio callback runs the sound player, which synthesises
// the square wave. Without a sound card a timer thread keeps the player's beat instead, so
// foreground tunes still end on time.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zyzy {

class SoundPlayer;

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

private:
    static void callback(void* self, Uint8* stream, int length);
    void silentLoop();

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 48000;
    std::atomic<SoundPlayer*> player_{nullptr};
    std::thread silentThread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace zyzy

// The speaker on the sound card. A render thread of its own runs the sound player beat by beat,
// following the sound card's position in the stream, and keeps a little of the stream ready
// for SDL's audio callback. The player's beat, and with it every wait of the game on a sound,
// then moves on smoothly with the stream instead of in jumps of the card's buffer. Without a
// sound card the thread follows the clock.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zyzy {

class SoundPlayer;

class SdlAudio {
public:
    static constexpr int kDefaultBufferFrames = 256;

    // Opens the device, paused, asking for a buffer of `bufferFrames`; prints one line when
    // there is none.
    explicit SdlAudio(int bufferFrames = kDefaultBufferFrames);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The device's rate; the player must be made for it.
    int sampleRate() const { return sampleRate_; }
    // Starts playing `player` at `volume` (0..100). `onBeat`, when given, is called on the
    // render thread whenever the player's beat has moved on, so that a game waiting on a sound
    // can look again at once.
    void start(SoundPlayer& player, int volume, std::function<void()> onBeat = {});
    // Stops calling the player; it may go away afterwards.
    void stop();

private:
    using Clock = std::chrono::steady_clock;

    static void callback(void* self, Uint8* stream, int length);
    void feedCard(float* out, std::size_t frames);
    void renderLoop();
    std::uint64_t streamTarget(Clock::time_point now) const;
    Clock::time_point nextBeatDue() const;
    void catchUpInSilence(Clock::time_point now);
    void renderAhead(Clock::time_point now);
    // Appends `wanted` samples to the ring as far as it has room: the player's, or silence.
    void appendReady(std::uint64_t wanted, bool fromPlayer);
    bool ringFull() const { return device_ && readyCount_ == ready_.size(); }

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 48000;
    int bufferFrames_ = kDefaultBufferFrames;  // what the device gave
    std::function<void()> onBeat_;
    std::thread renderThread_;

    // Shared by the render thread, the card's callback and the game's start requests; the
    // player's output side is only ever called with this held.
    std::mutex mutex_;
    std::condition_variable wake_;  // a start request, a card that took samples, or the stop
    bool stopping_ = false;
    bool startRequested_ = false;
    SoundPlayer* player_ = nullptr;
    std::vector<float> ready_;  // a ring of samples rendered ahead of the card
    std::size_t readyStart_ = 0;
    std::size_t readyCount_ = 0;
    std::uint64_t taken_ = 0;        // samples the card has taken so far
    Clock::time_point takenAt_;      // when it last took some
    std::uint64_t clockFrames_ = 0;  // without a card: samples the clock has moved on
    Clock::time_point startedAt_;
};

}  // namespace zyzy

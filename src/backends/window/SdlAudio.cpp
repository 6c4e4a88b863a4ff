// SPDX-License-Identifier: MIT
// Opening the sound card, and the ring between the game's time and the card.
#include "backends/window/SdlAudio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "media/WavFile.h"
#include "replay/GameTime.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

namespace {
// The card starts, and starts again after a gap, once this much is waiting (about 40 ms): the
// game renders its sound in bursts, between the frames it draws, and the card must not run dry
// between two of them.
constexpr std::uint64_t kPrimeFrames = 2048;
constexpr float kPercent = 100.0f;
// At the end the card plays out what is waiting, a fraction of a second at most.
constexpr auto kLongestDrain = std::chrono::milliseconds(500);
constexpr auto kDrainStep = std::chrono::milliseconds(2);
// A second of silence with nothing left to play rests the card.
constexpr std::uint64_t kRestFrames = GameTime::kSampleRate;
}  // namespace

SdlAudio::SdlAudio(int bufferFrames) : bufferFrames_(bufferFrames) {}

SdlAudio::~SdlAudio() {
    stop();
    if (device_) SDL_CloseAudioDevice(device_);
    if (driverStarted_ && !driverFailed_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::startDriver() {
    if (driverStarted_) return;
    driverFailed_ = SDL_InitSubSystem(SDL_INIT_AUDIO) != 0;
    if (driverFailed_) reportNoDevice();
    driverStarted_.store(true, std::memory_order_release);
}

SDL_AudioDeviceID SdlAudio::openDevice() {
    SDL_AudioSpec want{};
    want.freq = GameTime::kSampleRate;  // SDL converts for a card of another rate
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(bufferFrames_);
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) reportNoDevice();
    return device;
}

void SdlAudio::reportNoDevice() {
    std::fprintf(stderr, "zyzy: no sound device (%s); playing on in silence\n", SDL_GetError());
}

void SdlAudio::start(SoundPlayer& player, int volume) {
    player.setVolume(static_cast<float>(volume) / kPercent);
    playing_ = true;
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::stop() {
    playing_ = false;
    if (!device_) return;
    draining_ = true;
    const auto giveUp = std::chrono::steady_clock::now() + kLongestDrain;
    while (read_ != written_ && std::chrono::steady_clock::now() < giveUp &&
           SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING) {
        std::this_thread::sleep_for(kDrainStep);
    }
    SDL_PauseAudioDevice(device_, 1);
}

// SDL's audio thread wakes for every buffer the card takes, paused or not: a card left open
// through a silent menu or page costs more than all the game's own waking.
void SdlAudio::rest() {
    SDL_CloseAudioDevice(device_);  // the callback has returned for good once this returns
    device_ = 0;
    resting_ = true;
}

// The sound that wakes the card is already in the ring: the card starts on it once enough is
// waiting, as after any gap. Before the driver has started the sound waits in the ring.
void SdlAudio::wake() {
    if (!driverStarted_.load(std::memory_order_acquire)) return;
    resting_ = false;
    if (driverFailed_) return;
    primed_ = false;
    device_ = openDevice();
    if (device_ && playing_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::record(WavWriter* recorder) {
    std::lock_guard lock(recorderMutex_);
    recorder_ = recorder;
    recordingFailure_.clear();
    recordingFailed_ = false;
}

std::string SdlAudio::recordingFailure() {
    std::lock_guard lock(recorderMutex_);
    return recordingFailure_;
}

void SdlAudio::push(const float* samples, std::size_t count) {
    {
        std::lock_guard lock(recorderMutex_);
        if (recorder_ != nullptr) {
            try {
                recorder_->append(samples, count);
            } catch (const std::exception& error) {
                recorder_ = nullptr;
                recordingFailure_ = error.what();
                recordingFailed_ = true;
            }
        }
    }
    if (!device_ && !resting_) return;
    // Silence while the card has nothing waiting is not queued: the card plays silence of its
    // own meanwhile, and the silence of a wait that slept, rendered at once when it ends, would
    // otherwise hold every later sound back by as much.
    const bool silent =
        std::all_of(samples, samples + count, [](float sample) { return sample == 0.0f; });
    if (silent) {
        silentFrames_ += count;
        if (read_.load(std::memory_order_acquire) == written_.load(std::memory_order_relaxed)) {
            if (!resting_ && silentFrames_ >= kRestFrames) rest();
            return;
        }
    } else {
        silentFrames_ = 0;
    }
    // A resting card wakes for a sound, or for one that came before the driver and still waits.
    if (resting_) wake();
    if (!device_ && !resting_) return;
    const std::uint64_t write = written_.load(std::memory_order_relaxed);
    const std::uint64_t room = kRingFrames - (write - read_.load(std::memory_order_acquire));
    count = std::min<std::uint64_t>(count, room);
    for (std::size_t i = 0; i < count; ++i) ring_[(write + i) % kRingFrames] = samples[i];
    written_.store(write + count, std::memory_order_release);
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->play(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(length) / sizeof(float));
}

void SdlAudio::play(float* out, std::size_t frames) {
    const std::uint64_t read = read_.load(std::memory_order_relaxed);
    const std::uint64_t waiting = written_.load(std::memory_order_acquire) - read;
    if (!primed_ && (waiting >= kPrimeFrames || draining_)) primed_ = true;
    const std::size_t taken = primed_ ? std::min<std::uint64_t>(frames, waiting) : 0;
    for (std::size_t i = 0; i < taken; ++i) out[i] = ring_[(read + i) % kRingFrames];
    std::fill(out + taken, out + frames, 0.0f);
    // The game stopped rendering (a stall, the end): wait for a new start instead of stuttering.
    if (taken < frames) primed_ = false;
    read_.store(read + taken, std::memory_order_release);
}

}  // namespace zyzy

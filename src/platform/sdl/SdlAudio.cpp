// Opening the sound card, and the silent stand-in when there is none.
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cstdio>

#include <exception>
#include <vector>

#include "platform/SoundPlayer.h"
#include "platform/headless/WavFile.h"

namespace zyzy {

namespace {
constexpr int kPreferredRate = 48000;
// The player steps its beat as the sound card asks for samples, so a foreground sound ends on
// a buffer boundary: 256 frames (about 5 ms at 48 kHz) keep that within a few milliseconds.
constexpr int kBufferFrames = 256;
constexpr auto kSilentStep = std::chrono::milliseconds(2);
constexpr float kPercent = 100.0f;
}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kPreferredRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = kBufferFrames;
        want.callback = &SdlAudio::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_) {
            sampleRate_ = have.freq;
            return;
        }
    }
    std::fprintf(stderr, "zyzy: no sound device (%s); playing on in silence\n", SDL_GetError());
}

SdlAudio::~SdlAudio() {
    stop();
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::stop() {
    stopping_ = true;
    if (silentThread_.joinable()) silentThread_.join();
    if (device_) SDL_PauseAudioDevice(device_, 1);
    // Once the device's lock is ours, no callback is running, and none will start again.
    if (device_) SDL_LockAudioDevice(device_);
    player_ = nullptr;
    if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::start(SoundPlayer& player, int volume) {
    player.setVolume(volume / kPercent);
    player_ = &player;
    if (device_) {
        SDL_PauseAudioDevice(device_, 0);
    } else {
        silentThread_ = std::thread([this] { silentLoop(); });
    }
}

void SdlAudio::record(WavWriter* recorder) {
    if (device_) SDL_LockAudioDevice(device_);
    {
        std::lock_guard lock(recorderMutex_);
        recorder_ = recorder;
        recordingFailed_ = false;
    }
    if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->render(reinterpret_cast<float*>(stream),
                                         static_cast<std::size_t>(length) / sizeof(float));
}

void SdlAudio::render(float* out, std::size_t frames) {
    if (SoundPlayer* player = player_) {
        player->render(out, frames);
    } else {
        std::fill(out, out + frames, 0.0f);
    }
    std::lock_guard lock(recorderMutex_);  // only ever contended while a recording starts or stops
    if (!recorder_) return;
    try {
        recorder_->append(out, frames);
    } catch (const std::exception&) {
        recorder_ = nullptr;
        recordingFailed_ = true;
    }
}

void SdlAudio::silentLoop() {
    auto begin = std::chrono::steady_clock::now();
    std::uint64_t rendered = 0;
    std::vector<float> samples;  // what a sound card would have played, for a recording
    while (!stopping_) {
        std::this_thread::sleep_for(kSilentStep);
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        auto due = static_cast<std::uint64_t>(elapsed * sampleRate_);
        if (due > rendered) {
            samples.resize(due - rendered);
            render(samples.data(), samples.size());
        }
        rendered = std::max(rendered, due);
    }
}

}  // namespace zyzy

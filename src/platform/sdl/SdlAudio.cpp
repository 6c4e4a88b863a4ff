// Opening the sound card, the render thread that runs the player ahead of it, and the callback
// that hands the card what is ready.
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cstdio>

#include "platform/SoundPlayer.h"

namespace zyzy {

namespace {
constexpr int kPreferredRate = 48000;
// Samples kept ready beyond the card's position, so that a callback that comes a little early
// (a card whose clock runs fast, a render pass that wakes late) still finds all it takes.
constexpr double kLeadSeconds = 0.002;
// The soonest the render thread looks again when it is behind: a beat that is already due.
constexpr auto kRetryStep = std::chrono::microseconds(250);
constexpr float kPercent = 100.0f;
}  // namespace

SdlAudio::SdlAudio(int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kPreferredRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(bufferFrames);
        want.callback = &SdlAudio::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_) {
            sampleRate_ = have.freq;
            bufferFrames_ = have.samples;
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
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (renderThread_.joinable()) renderThread_.join();
    if (device_) SDL_PauseAudioDevice(device_, 1);
    // Once the device's lock is ours, no callback is running, and none will start again.
    if (device_) SDL_LockAudioDevice(device_);
    {
        std::lock_guard lock(mutex_);
        // On the game's thread, like every start(): no start can call the listener meanwhile.
        if (player_ != nullptr) player_->setStartListener({});
        player_ = nullptr;
    }
    if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::start(SoundPlayer& player, int volume, std::function<void()> onBeat) {
    player.setVolume(volume / kPercent);
    onBeat_ = std::move(onBeat);
    player.setStartListener([this] {
        {
            std::lock_guard lock(mutex_);
            startRequested_ = true;
        }
        wake_.notify_one();
    });
    {
        std::lock_guard lock(mutex_);
        player_ = &player;
        const auto lead = static_cast<std::size_t>(kLeadSeconds * sampleRate_);
        // Room for what the card takes at once, the lead and a late callback's share.
        ready_.assign(2 * static_cast<std::size_t>(bufferFrames_) + 2 * lead, 0.0f);
        startedAt_ = Clock::now();
        takenAt_ = startedAt_;
    }
    renderThread_ = std::thread([this] { renderLoop(); });
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->feedCard(reinterpret_cast<float*>(stream),
                                           static_cast<std::size_t>(length) / sizeof(float));
}

void SdlAudio::feedCard(float* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    if (player_ == nullptr) {
        std::fill(out, out + frames, 0.0f);
        return;
    }
    // A full ring means the render thread waits for the card: it may go on now.
    const bool wasFull = readyCount_ == ready_.size();
    std::size_t done = 0;
    while (done < frames && readyCount_ > 0) {
        const std::size_t run = std::min({frames - done, readyCount_, ready_.size() - readyStart_});
        std::copy_n(ready_.begin() + static_cast<std::ptrdiff_t>(readyStart_), run, out + done);
        readyStart_ = (readyStart_ + run) % ready_.size();
        readyCount_ -= run;
        done += run;
    }
    // An idle player has nothing ready (the render thread rests), and a card that comes much
    // too early finds too little: the rest comes straight from the player. The samples stay
    // exact; only the beat moves on in a jump.
    if (done < frames) player_->render(out + done, frames - done);
    taken_ += frames;
    takenAt_ = Clock::now();
    if (wasFull) wake_.notify_one();
}

void SdlAudio::renderLoop() {
    // Like SDL's own audio thread: a beat stepped late holds up the game's wait on it. Only a
    // hint; without the right to raise it the thread runs at the normal priority.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    std::uint64_t beatsSeen = 0;
    std::unique_lock lock(mutex_);
    bool wasIdle = true;
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        if (wasIdle) catchUpInSilence(now);
        renderAhead(now);
        const std::uint64_t beats = player_->beats();
        if (beats != beatsSeen && onBeat_) {
            lock.unlock();
            onBeat_();
            lock.lock();
        }
        beatsSeen = beats;
        startRequested_ = false;
        wasIdle = !player_->busy();
        const auto woken = [this] { return stopping_ || startRequested_; };
        if (wasIdle) {
            wake_.wait(lock, woken);
        } else if (ringFull()) {
            // A card that stopped taking samples: nothing more can be rendered until it does.
            wake_.wait(lock, [&] { return woken() || !ringFull(); });
        } else {
            wake_.wait_until(lock, nextBeatDue(), woken);
        }
    }
}

std::uint64_t SdlAudio::streamTarget(Clock::time_point now) const {
    if (!device_) {
        return static_cast<std::uint64_t>(std::chrono::duration<double>(now - startedAt_).count() *
                                          sampleRate_);
    }
    // The card plays at its own rate from where it last took samples; rendering keeps the lead
    // ahead of that.
    const double since = std::chrono::duration<double>(now - takenAt_).count();
    return taken_ + static_cast<std::uint64_t>((since + kLeadSeconds) * sampleRate_);
}

SdlAudio::Clock::time_point SdlAudio::nextBeatDue() const {
    const std::uint64_t rendered = device_ ? taken_ + readyCount_ : clockFrames_;
    const std::uint64_t wanted = rendered + player_->framesToNextBeat();
    const Clock::time_point anchor = device_ ? takenAt_ : startedAt_;
    const std::uint64_t anchorFrames = device_ ? taken_ : 0;
    const double lead = device_ ? kLeadSeconds : 0.0;
    const double seconds = static_cast<double>(wanted - anchorFrames) / sampleRate_ - lead;
    const auto due = anchor + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(seconds));
    return std::max(due, Clock::now() + kRetryStep);
}

void SdlAudio::catchUpInSilence(Clock::time_point now) {
    // While the player was idle the render thread rested and nothing new became due; the start
    // that woke it falls on the stream's present, not on a moment the card has already passed.
    const std::uint64_t present = streamTarget(now);
    if (!device_) {
        clockFrames_ = std::max(clockFrames_, present);
        return;
    }
    const auto lead = static_cast<std::uint64_t>(kLeadSeconds * sampleRate_);
    const std::uint64_t rendered = taken_ + readyCount_;
    if (present > rendered + lead) appendReady(present - lead - rendered, false);
}

void SdlAudio::renderAhead(Clock::time_point now) {
    const std::uint64_t due = streamTarget(now);
    if (!device_) {
        if (due > clockFrames_) player_->render(nullptr, due - clockFrames_);
        clockFrames_ = std::max(clockFrames_, due);
        return;
    }
    const std::uint64_t rendered = taken_ + readyCount_;
    if (due > rendered) appendReady(due - rendered, true);
}

void SdlAudio::appendReady(std::uint64_t wanted, bool fromPlayer) {
    std::size_t frames = std::min<std::uint64_t>(wanted, ready_.size() - readyCount_);
    while (frames > 0) {
        const std::size_t end = (readyStart_ + readyCount_) % ready_.size();
        const std::size_t run = std::min(frames, ready_.size() - end);
        if (fromPlayer) {
            player_->render(ready_.data() + end, run);
        } else {
            std::fill_n(ready_.begin() + static_cast<std::ptrdiff_t>(end), run, 0.0f);
        }
        readyCount_ += run;
        frames -= run;
    }
}

}  // namespace zyzy

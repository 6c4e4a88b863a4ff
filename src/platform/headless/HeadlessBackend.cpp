// Virtual time: starts at 0, moves on by fixed amounts for each pace count, key poll and clock
// read, and jumps to the end of every wait. Scripted presses arrive when it reaches them.
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "platform/RuntimeError.h"
#include "platform/SoundPlayer.h"
#include "platform/headless/PngFile.h"

namespace zyzy {

namespace {
// Runs the game against a script instead of a window and a real clock. A wait moves time through
// advanceTo, which for each event due renders the sound up to it, sets the clock and applies it,
// so sound, keys and screenshots share one timeline. Events are taken by index and must be in time
// order. connect has to come before any wait, as the display, keyboard and player are used
// unchecked. A run can end by a ProgramExit thrown from inside a wait.
constexpr std::size_t kRenderChunk = 4096;
}  // namespace

HeadlessBackend::HeadlessBackend(Script script, HeadlessOptions options)
    : script_(std::move(script)), options_(std::move(options)) {
    if (!options_.wavPath.empty()) {
        wav_ = std::make_unique<WavWriter>(options_.wavPath, kSampleRate);
    }
    if (!options_.soundLogPath.empty()) {
        soundLog_ = std::fopen(options_.soundLogPath.c_str(), "w");
        if (!soundLog_) throw std::runtime_error(options_.soundLogPath + ": cannot write");
        std::fputs("start_s,periods,divisor,counted\n", soundLog_);
    }
}

HeadlessBackend::~HeadlessBackend() {
    if (soundLog_) std::fclose(soundLog_);
}

// The log callback keeps a pointer to this backend, so the player must not render once the backend
// is gone.
void HeadlessBackend::connect(Display& display, Keyboard& keyboard, SoundPlayer& player) {
    display_ = &display;
    keyboard_ = &keyboard;
    player_ = &player;
    if (soundLog_) {
        player.setEntryLog([this](double startSeconds, const SoundEntry& entry) {
            if (!soundLog_) return;  // finished
            std::fprintf(soundLog_, "%.6f,%u,%u,%d\n", startSeconds, unsigned{entry.periods},
                         unsigned{entry.divisor}, entry.counted ? 1 : 0);
        });
    }
}

// The condition is tested before time moves, so a deadline already reached returns without a step.
void HeadlessBackend::waitUntil(double deadline, const std::function<bool()>& done) {
    auto finished = [&] { return (done && done()) || now_ >= deadline; };
    while (!finished()) {
        // A condition may hang on the speaker, which moves on every beat; a plain wait can
        // jump straight to its deadline or to the next scripted event.
        double step = std::min(deadline, nextEventTime());
        if (done) step = std::min(step, now_ + kSecondsPerBeat);
        // With no deadline and no event left the step is infinite; going to maxTime makes
        // advanceTo throw instead of looping for ever.
        advanceTo(std::isinf(step) ? options_.maxTime : step);
    }
    keyboard_->runPendingTraps();  // a trap's handler runs before the game's next step
}

double HeadlessBackend::nextEventTime() const {
    return nextEvent_ < script_.events.size() ? script_.events[nextEvent_].time : kForever;
}

void HeadlessBackend::advanceTo(double time) {
    while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].time <= time) {
        // The index moves on before the event is applied, so an event that throws is not applied
        // again.
        const ScriptEvent& event = script_.events[nextEvent_++];
        renderSoundTo(std::max(event.time, now_));
        // An event dated before the present happens now; the clock never runs backwards.
        now_ = std::max(event.time, now_);
        apply(event);
    }
    // Due events come first, so an end event exactly at maxTime exits with 0, not kExitMaxTime.
    if (time >= options_.maxTime) {
        renderSoundTo(options_.maxTime);
        now_ = options_.maxTime;
        throw ProgramExit{kExitMaxTime};
    }
    renderSoundTo(time);
    now_ = std::max(now_, time);
}

void HeadlessBackend::renderSoundTo(double time) {
    // Counted from time zero rather than per step, so rounding does not add up over many short
    // steps.
    auto target = static_cast<std::uint64_t>(std::floor(time * kSampleRate));
    while (samplesRendered_ < target) {
        // Bounds the buffer: 10000 frames go out as 4096, 4096 and 1808.
        std::size_t frames = std::min<std::uint64_t>(target - samplesRendered_, kRenderChunk);
        if (wav_) {
            samples_.resize(frames);
            player_->render(samples_.data(), frames);
            wav_->append(samples_.data(), frames);
        } else {
            // Without a recording the player still has to step its beats, or waits that depend on
            // the sound queue would see no progress.
            player_->render(nullptr, frames);
        }
        samplesRendered_ += frames;
    }
}

void HeadlessBackend::apply(const ScriptEvent& event) {
    switch (event.kind) {
        case ScriptEvent::Kind::key:
            keyboard_->arrive(event.press);
            break;
        case ScriptEvent::Kind::shot:
            writeShot(event.shotName);
            break;
        case ScriptEvent::Kind::end:
            throw ProgramExit{0};
    }
}

void HeadlessBackend::writeShot(const std::string& name) {
    const std::string folder = options_.shotsDir.empty() ? "." : options_.shotsDir;
    const std::string path = folder + "/" + name + ".png";
    const Display& display = *display_;
    writeScreenPng(path, display.mode(), display.pixels(), display.palette());
}

void HeadlessBackend::finish() {
    if (wav_) wav_->close();
    if (soundLog_) {
        std::fclose(soundLog_);
        // Cleared so that the log callback does nothing from now on and the destructor does not
        // close the file twice.
        soundLog_ = nullptr;
    }
}

}  // namespace zyzy

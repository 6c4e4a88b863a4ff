// SPDX-License-Identifier: MIT
// Virtual time: the game's time as both backends keep it (GameTime), here as fast as the machine
// allows, with scripted presses arriving when it reaches them.
#include "backends/headless/HeadlessBackend.h"

#include "media/PngFile.h"
#include "pc/Display.h"
#include "pc/Keyboard.h"
#include "pc/OutputFile.h"
#include "sound/SoundPlayer.h"

namespace zyzy {

HeadlessBackend::HeadlessBackend(Script script, HeadlessOptions options)
    : script_(std::move(script), [this](const std::string& name) { writeShot(name); }),
      options_(std::move(options)),
      time_(*this, options_.maxTime) {
    if (!options_.wavPath.empty()) {
        wav_ = std::make_unique<WavWriter>(options_.wavPath, GameTime::kSampleRate);
    }
    if (!options_.soundLogPath.empty()) {
        soundLog_ = std::make_unique<SoundLog>(options_.soundLogPath);
    }
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::connect(Display& display, Keyboard& keyboard, SoundPlayer& player) {
    display_ = &display;
    keyboard_ = &keyboard;
    if (soundLog_) soundLog_->attach(player);
    GameTime::SoundSink sink;
    if (wav_)
        sink = [this](const float* samples, std::size_t count) { wav_->append(samples, count); };
    time_.connect(player, std::move(sink));
}

void HeadlessBackend::waitUntil(double deadline, const std::function<bool()>& done) {
    time_.waitUntil(deadline, done);
    keyboard_->runPendingTraps();  // a trap's handler runs before the game's next step
}

std::string shotPath(const HeadlessOptions& options, const std::string& name) {
    const std::string folder = options.shotsDir.empty() ? "." : options.shotsDir;
    return folder + "/" + name + ".png";
}

void HeadlessBackend::writeShot(const std::string& name) {
    const Display& display = *display_;
    writeScreenPng(shotPath(options_, name), display.mode(), display.pixels(), display.palette());
}

void HeadlessBackend::finish() {
    FirstFailure failure;
    if (wav_) failure.attempt([&] { wav_->close(); });
    if (soundLog_) failure.attempt([&] { soundLog_->close(); });
    failure.rethrow();
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The window backend's parts put together: the game's waits and polls show its frames and move
// its time (WindowTime), and run() splits the program into the game thread and the event thread.
#include "backends/window/SdlBackend.h"

#include <exception>
#include <thread>

#include "backends/window/WindowEvents.h"
#include "pc/Keyboard.h"
#include "pc/OutputFile.h"

namespace zyzy {

namespace {

// The game answers a stop within milliseconds, and then lets the sound card play out half a
// second; a game that has not ended after this long is caught in a call that does not return.
constexpr double kSecondsToEnd = 3.0;
// What a stop makes of the run, answered or not: the end a closed window gives.
constexpr int kStatusOfAStop = 0;

}  // namespace

SdlBackend::SdlBackend(WindowOptions options, WindowRun run)
    : deadline_(kSecondsToEnd, kStatusOfAStop),
      volume_(options.volume),
      window_(options.fullscreen, options.scale, options.scaling, options.renderer),
      capture_(window_.handle(), SdlWindow::kTitle, audio_),
      time_(handOver_, std::move(run.replay), run.recordPath) {
    if (!run.soundLogPath.empty()) soundLog_ = std::make_unique<SoundLog>(run.soundLogPath);
    // A signal ends the run as a close request does, from whatever the game is waiting for.
    stopSignals_.listen([this] {
        deadline_.start();
        handOver_.stopAll();
    });
}

SdlBackend::~SdlBackend() {
    stopSignals_.stopListening();  // before what its stop reaches goes
}

void SdlBackend::connect(Display& display, Keyboard& keyboard, SoundPlayer& player) {
    display_ = &display;
    keyboard_ = &keyboard;
    if (soundLog_) soundLog_->attach(player);
    time_.connect(keyboard, player,
                  [this](const float* samples, std::size_t count) { audio_.push(samples, count); });
    audio_.start(player, volume_);
}

void SdlBackend::disconnect() {
    audio_.stop();
    display_ = nullptr;
    keyboard_ = nullptr;
    time_.disconnect();
}

void SdlBackend::chargePoll() {
    handOver_.throwIfStopping();
    handOver_.publish(*display_);  // a screen that draws and then polls shows what it drew
    time_.chargePoll();
}

void SdlBackend::waitUntil(double deadline, const std::function<bool()>& done) {
    handOver_.throwIfStopping();
    handOver_.publish(*display_);
    time_.waitUntil(deadline, done);
    keyboard_->runPendingTraps();  // a trap's handler runs before the game's next step
}

void SdlBackend::requestStop() {
    deadline_.start();
    handOver_.stopGame();
}

int SdlBackend::run(const std::function<int()>& game) {
    int status = 0;
    // Nothing the game throws may end its thread, which would end the program on the spot:
    // it is thrown again on this one, once the window is done.
    std::exception_ptr thrown;
    std::thread gameThread([&] {
        try {
            status = game();
        } catch (...) {
            thrown = std::current_exception();
        }
        handOver_.gameEnded();
    });
    // The sound card's driver and the pads take milliseconds and threads of their own to
    // start, which the first picture need not wait for: the title is silent, and SDL
    // announces the pads plugged in before as they open.
    auto firstShown = [this] {
        audio_.startDriver();
        if (!gamepads_) gamepads_.emplace();
    };
    WindowEvents(
        window_, capture_, gamepads_, handOver_, [this] { requestStop(); }, firstShown)
        .run();
    if (!handOver_.gameDone()) requestStop();  // the window's events failed: the game must end
    gameThread.join();
    FirstFailure failure;
    failure.attempt([&] {
        if (thrown) std::rethrow_exception(thrown);
    });
    failure.attempt([&] { time_.finish(); });
    failure.attempt([&] {
        if (soundLog_) soundLog_->close();
    });
    failure.attempt([&] { capture_.finish(); });
    failure.rethrow();
    return status;
}

}  // namespace zyzy

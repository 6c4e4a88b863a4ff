// The window backend's parts put together: the game's waits and polls show its frames and move
// its time (WindowTime), and run() splits the program into the game thread and the event thread.
#include "backends/window/SdlBackend.h"

#include <thread>

#include "backends/window/WindowEvents.h"
#include "pc/Keyboard.h"
#include "pc/OutputFile.h"

namespace zyzy {

SdlBackend::SdlBackend(WindowOptions options, WindowRun run)
    : volume_(options.volume),
      window_(options.fullscreen, options.scale, options.scaling),
      capture_(window_.handle(), SdlWindow::kTitle, audio_),
      time_(handOver_, std::move(run.replay), run.recordPath) {
    if (!run.soundLogPath.empty()) soundLog_ = std::make_unique<SoundLog>(run.soundLogPath);
    // A signal ends the run as a close request does, from whatever the game is waiting for.
    stopSignals_.listen([this] { handOver_.stopAll(); });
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

int SdlBackend::run(const std::function<int()>& game) {
    int status = 0;
    std::thread gameThread([&] {
        status = game();
        handOver_.gameEnded();
    });
    WindowEvents(window_, capture_, gamepads_, handOver_).run();
    handOver_.stopGame();  // if the window's events failed, the game must not wait on
    gameThread.join();
    FirstFailure failure;
    failure.attempt([&] { time_.finish(); });
    failure.attempt([&] {
        if (soundLog_) soundLog_->close();
    });
    failure.attempt([&] { capture_.finish(); });
    failure.rethrow();
    return status;
}

}  // namespace zyzy

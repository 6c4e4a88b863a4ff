// SPDX-License-Identifier: MIT
// The window backend: SDL2 shows the framebuffer in a window at the old monitor's 4:3 shape,
// turns key presses into PC key presses, and plays the speaker through the sound card. The game
// runs on a thread of its own; the main thread handles the window (WindowEvents), and the two
// meet only in HandOver.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/window/EndDeadline.h"
#include "backends/window/HandOver.h"
#include "backends/window/SdlAudio.h"
#include "backends/window/SdlCapture.h"
#include "backends/window/SdlGamepads.h"
#include "backends/window/SdlScaler.h"
#include "backends/window/SdlWindow.h"
#include "backends/window/StopSignals.h"
#include "backends/window/WindowTime.h"
#include "pc/Backend.h"
#include "replay/GameTime.h"
#include "replay/Script.h"
#include "replay/SoundLog.h"

namespace zyzy {

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;    // window size in multiples of 320x240; 0 picks the largest that fits
    int volume = 50;  // 0..100
    Scaling scaling = Scaling::sharp;
    Renderer renderer = Renderer::cpu;
};

// What a window run keeps of the game, or replays.
struct WindowRun {
    std::string recordPath;        // --record: the recording of the game; empty: none
    std::string soundLogPath;      // --sound-log; empty: none
    std::optional<Script> replay;  // --script: played in real time until the player presses a key
};

class SdlBackend : public Backend {
public:
    explicit SdlBackend(WindowOptions options, WindowRun run = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The game's time renders the player, at the same rate as headless.
    int sampleRate() const override { return GameTime::kSampleRate; }

    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override;
    void disconnect() override;
    double now() override { return time_.now(); }
    double timeOfDayAtStart() override { return time_.timeOfDayAtStart(); }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override;
    void chargePoll() override;

    // Runs `game` on its own thread while this (the main) thread handles the window, until the
    // game ends or the window is closed. Returns the game's result, or 0 for a closed window.
    // Throws, on this thread, what the game threw other than the run's end, and
    // std::runtime_error for an output (the recording, the sound log, a capture) that could
    // not be written in full.
    int run(const std::function<int()>& game);

private:
    // A closed window and a stop signal: the game stops, and the deadline starts.
    void requestStop();

    // Ends the program when it has not ended a while after it was asked to; it goes last, so
    // that it watches the window's end as well.
    EndDeadline deadline_;
    // First of the rest, so that every thread SDL and the game start leaves the signals to it.
    StopSignals stopSignals_;
    int volume_;
    // In the order SDL's parts are opened: the sound card, the window, and after its first
    // picture the pads.
    SdlAudio audio_;
    std::optional<SdlGamepads> gamepads_;  // main thread only
    SdlWindow window_;                     // main thread only
    SdlCapture capture_;                   // F12 and Shift+F12, main thread only
    HandOver handOver_;
    WindowTime time_;  // game thread only
    std::unique_ptr<SoundLog> soundLog_;
    Display* display_ = nullptr;    // game thread only
    Keyboard* keyboard_ = nullptr;  // game thread only
};

}  // namespace zyzy

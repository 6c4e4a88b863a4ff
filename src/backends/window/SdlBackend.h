// The window backend: SDL2 shows the framebuffer in a window at the old monitor's 4:3 shape,
// turns key presses into PC key presses, and plays the speaker through the sound card.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/window/SdlAudio.h"
#include "backends/window/SdlCapture.h"
#include "backends/window/SdlGamepads.h"
#include "backends/window/SdlScaler.h"
#include "backends/window/StopSignals.h"
#include "backends/window/WallClock.h"
#include "pc/Backend.h"
#include "pc/Display.h"
#include "pc/KeyPress.h"
#include "replay/GameTime.h"
#include "replay/Recording.h"
#include "replay/Script.h"
#include "replay/ScriptFeed.h"
#include "replay/SoundLog.h"

namespace zyzy {

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;    // window size in multiples of 320x240; 0 picks the largest that fits
    int volume = 50;  // 0..100
    Scaling scaling = Scaling::sharp;
};

// What a window run keeps of the game, or replays.
struct WindowRun {
    std::string recordPath;        // --record: the recording of the game; empty: none
    std::string soundLogPath;      // --sound-log; empty: none
    std::optional<Script> replay;  // --script: played in real time until the player presses a key
};

// The game's time here follows the same rules as headless (GameTime); this backend only holds
// it back so that it never runs ahead of the wall clock, and stamps each press from the window
// with the game's time of the moment the game thread takes it in.
class SdlBackend : public Backend, private GameTime::Source {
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
    double timeOfDayAtStart() override { return timeOfDayAtStart_; }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override;
    void chargePoll() override;

    // Runs `game` on its own thread while this (the main) thread handles the window, until the
    // game ends or the window is closed. Returns the game's result, or 0 for a closed window.
    int run(const std::function<int()>& game);

private:
    using Frame = ScreenFrame;

    double nextArrival() override;
    double reachable(double time) override;
    void deliverNext() override;

    void openWindow();  // the display, the window and its renderer, or none of them
    void publish();
    void toggleFullscreen();
    void present();
    void requestQuit();
    void wakeGame();
    static void wakeEventLoop();

    // First of all, so that every thread SDL and the game start leaves the signals to it.
    StopSignals stopSignals_;
    WindowOptions options_;
    WindowRun run_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::optional<SdlScaler> scaler_;
    SdlAudio audio_;                       // opens the sound card with its own SDL subsystem
    std::unique_ptr<SdlCapture> capture_;  // F12 and Shift+F12, main thread only
    SdlGamepads gamepads_;                 // main thread only

    GameTime time_{*this};
    std::optional<WallClock> clock_;  // started once the window is open
    double timeOfDayAtStart_ = 0.0;
    std::unique_ptr<Recording> recording_;
    std::unique_ptr<SoundLog> soundLog_;
    std::optional<ScriptFeed> replay_;  // game thread only
    std::vector<KeyPress> stamped_;     // presses taken in at stampedAt_, not yet delivered
    double stampedAt_ = kForever;

    Display* display_ = nullptr;
    Keyboard* keyboard_ = nullptr;

    // Game thread -> main thread: the last published frame.
    std::mutex frameMutex_;
    Frame published_;
    Frame shown_;  // main thread only
    bool frameDirty_ = false;
    std::uint64_t publishedChange_ = ~std::uint64_t{0};
    DisplayMode publishedMode_ = DisplayMode::textMode;
    std::atomic<bool> redrawEventPending_{false};
    Uint32 redrawEvent_ = 0;

    // Main thread -> game thread: key presses and the request to quit wake a waiting game.
    std::mutex wakeMutex_;
    std::vector<KeyPress> arrived_;  // presses from the window, guarded by wakeMutex_
    std::atomic<bool> pressesArrived_{false};
    std::condition_variable wake_;
    std::atomic<std::uint64_t> wakeups_{0};
    std::atomic<bool> quit_{false};
    std::atomic<bool> gameDone_{false};
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The window's capture keys, which the game never sees: F12 keeps the screen as an indexed PNG
// of the game's own pixels, Shift+F12 starts and stops recording the speaker's output to a WAV
// file. Both go to the player's pictures folder, named by the date and time; the window's
// title says what happened for two seconds.
#pragma once

#include <SDL.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/window/SdlWindow.h"

namespace zyzy {

class SdlAudio;
class WavWriter;

// A name for a capture made at `time` (local time): zyzy-YYYY-MM-DD-HHMMSS.EXTENSION, with -2,
// -3... when `folder` already holds one of that second.
std::filesystem::path captureName(const std::filesystem::path& folder, std::time_t time,
                                  const std::string& extension);

class SdlCapture {
public:
    SdlCapture(SDL_Window* window, std::string title, SdlAudio& audio);
    ~SdlCapture();  // finishes a recording still running
    SdlCapture(const SdlCapture&) = delete;
    SdlCapture& operator=(const SdlCapture&) = delete;

    // Acts on F12 and Shift+F12, press and release; true when `event` was one of them, or the
    // wake-up that ends a title's two seconds.
    bool handle(const SDL_Event& event, const ScreenFrame& shown);
    // Puts the plain title back when its two seconds are over, and notices a recording that
    // failed. Called after every batch of the window's events.
    void tick();
    // Finishes a recording still running. Throws std::runtime_error with the first failure of
    // a screenshot or a recording, which the terminal was told of at the time.
    void finish();

private:
    void screenshot(const ScreenFrame& shown);
    void toggleRecording();
    void say(const std::string& message, bool forAWhile = true);
    // Tells the terminal `what` went wrong and why, and keeps the first failure for finish().
    void failed(const std::string& what, const std::string& why);

    SDL_Window* window_;
    std::string title_;
    SdlAudio& audio_;
    std::unique_ptr<WavWriter> recording_;
    std::string recordingName_;
    std::string firstFailure_;
    static Uint32 wake(Uint32 interval, void* self);

    Uint64 titleUntil_ = 0;  // SDL ticks when the title's message ends; 0: none shown
    // The message's end comes as an event of this type, from an SDL timer.
    Uint32 wakeEvent_ = 0;
    SDL_TimerID timer_ = 0;
    bool timerReady_ = false;
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// F12's screenshots and Shift+F12's recordings of the window, written beside each other in the
// player's pictures folder.
#include "backends/window/SdlCapture.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "backends/window/PicturesFolder.h"
#include "backends/window/SdlAudio.h"
#include "media/PngFile.h"
#include "media/WavFile.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

constexpr Uint32 kMessageMilliseconds = 2000;
// How early tick() may put the title back: with an end at 10000, a wake-up at 9960 counts as on
// time, since 9960 + 50 reaches it. Without this the only wake-up could be turned away, and the
// message would stay until some later event.
constexpr Uint64 kTimerSlackMilliseconds = 50;
constexpr int kLongestSuffix = 1000;  // captures of one second before the names give out

// Releases count as well, so that the game doesn't get the end of a key press whose start was kept
// from it.
bool isCaptureKey(const SDL_Event& event) {
    return (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
           event.key.keysym.sym == SDLK_F12;
}

// The folder of this player's captures, made when it is missing.
fs::path captureFolder() {
    // Both callers ask for the folder inside their try block, so a folder that cannot be made ends
    // as a failed capture, not as the end of the program.
    const fs::path folder = picturesFolder();
    fs::create_directories(folder);
    return folder;
}

}  // namespace

fs::path captureName(const fs::path& folder, std::time_t time, const std::string& extension) {
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "zyzy-%Y-%m-%d-%H%M%S", &local);
    fs::path name = folder / (std::string(stamp) + extension);
    std::error_code error;
    // The plain name counts as the first, so the second capture of one second ends in -2. With the
    // error code, a failed check reads as "not there" and ends the search instead of throwing.
    for (int suffix = 2; fs::exists(name, error) && suffix < kLongestSuffix; ++suffix) {
        name = folder / (std::string(stamp) + "-" + std::to_string(suffix) + extension);
    }
    return name;
}

SdlCapture::SdlCapture(SDL_Window* window, std::string title, SdlAudio& audio)
    : window_(window), title_(std::move(title)), audio_(audio) {
    timerReady_ = SDL_InitSubSystem(SDL_INIT_TIMER) == 0;
    wakeEvent_ = SDL_RegisterEvents(1);
}

SdlCapture::~SdlCapture() {
    // The audio must let go of the writer before the writer is destroyed with this object.
    if (recording_) toggleRecording();
    // The timer's callback is given this object's address, so no timer may outlive it.
    if (timer_) SDL_RemoveTimer(timer_);
    if (timerReady_) SDL_QuitSubSystem(SDL_INIT_TIMER);
}

// On SDL's timer thread: wakes the window's loop, which then puts the title back.
Uint32 SdlCapture::wake(Uint32, void* self) {
    SDL_Event event{};
    event.type = static_cast<SdlCapture*>(self)->wakeEvent_;
    SDL_PushEvent(&event);
    return 0;  // once
}

bool SdlCapture::handle(const SDL_Event& event, const ScreenFrame& shown) {
    if (event.type == wakeEvent_) return true;  // tick() follows the batch
    if (!isCaptureKey(event)) return false;
    // Holding the key takes one picture or toggles once; the repeats are still swallowed by the
    // return below.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        if (event.key.keysym.mod & KMOD_SHIFT) {
            toggleRecording();
        } else {
            screenshot(shown);
        }
    }
    return true;
}

void SdlCapture::finish() {
    // Closing comes before the check, so that a failure to complete the file is thrown as well.
    if (recording_) toggleRecording();
    if (!firstFailure_.empty()) throw std::runtime_error(firstFailure_);
}

void SdlCapture::failed(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "zyzy: %s: %s\n", what.c_str(), why.c_str());
    if (firstFailure_.empty()) firstFailure_ = what + ": " + why;
}

void SdlCapture::tick() {
    if (recording_ && audio_.recordingFailed()) {
        // The order matters: toggling calls record(nullptr), which clears the audio's failure text
        // and flag. So the reason is read first, and the next tick() does not report it again.
        failed("the recording stopped", audio_.recordingFailure());
        toggleRecording();
        // Comes after the toggle, whose own message it replaces.
        say("the recording stopped (see the terminal)");
    }
    // The timer's wake-up may come a moment early; an earlier message's comes far too early.
    if (titleUntil_ == 0 || SDL_GetTicks64() + kTimerSlackMilliseconds < titleUntil_) return;
    // While a recording runs, the title goes back to naming it and not to the plain one; false
    // keeps that up with no end time.
    say(recording_ ? "recording " + recordingName_ : "", false);
}

void SdlCapture::screenshot(const ScreenFrame& shown) {
    try {
        const fs::path path = captureName(captureFolder(), std::time(nullptr), ".png");
        writeScreenPng(path.string(), shown.mode, shown.pixels, shown.palette);
        say(path.filename().string());
    } catch (const std::exception& error) {
        failed("no screenshot", error.what());
        say("no screenshot (see the terminal)");
    }
}

void SdlCapture::toggleRecording() {
    if (recording_) {
        // Once this returns, the game thread's push() no longer uses the writer, so it can be
        // closed here.
        audio_.record(nullptr);
        try {
            recording_->close();
            say(recordingName_);
        } catch (const std::exception& error) {
            failed("the recording is incomplete", error.what());
            say("the recording is incomplete (see the terminal)");
        }
        // Reached after a failed close too, so the next Shift+F12 starts a new recording.
        recording_.reset();
        return;
    }
    try {
        const fs::path path = captureName(captureFolder(), std::time(nullptr), ".wav");
        // If the file cannot be opened this throws before the audio learns of a writer, and
        // recording_ stays empty, so there is nothing to undo.
        recording_ = std::make_unique<WavWriter>(path.string(), audio_.sampleRate());
        recordingName_ = path.filename().string();
        audio_.record(recording_.get());
        say("recording " + recordingName_);
    } catch (const std::exception& error) {
        failed("no recording", error.what());
        say("no recording (see the terminal)");
    }
}

void SdlCapture::say(const std::string& message, bool forAWhile) {
    const std::string title = message.empty() ? title_ : title_ + " - " + message;
    SDL_SetWindowTitle(window_, title.c_str());
    // Removing the timer does not take back a wake-up already queued. That one finds the newer end
    // in tick() and changes nothing: for messages at 1000 and 2500 the end is 4500, and a wake-up
    // at 3000 is too early.
    if (timer_) SDL_RemoveTimer(timer_);
    timer_ = 0;
    titleUntil_ = 0;
    if (!forAWhile) return;
    titleUntil_ = SDL_GetTicks64() + kMessageMilliseconds;
    // Without a timer the title still goes back, at the first batch of events after its time.
    if (timerReady_) timer_ = SDL_AddTimer(kMessageMilliseconds, &SdlCapture::wake, this);
}

}  // namespace zyzy

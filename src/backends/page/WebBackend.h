// SPDX-License-Identifier: MIT
// The page backend: the browser's canvas shows the framebuffer at the old monitor's 4:3 shape,
// its key events become PC key presses, WebAudio plays the speaker, and the game's time is the
// window's (PageTime), whose waits are real sleeps that give the browser its turn.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/page/PageSpeaker.h"
#include "backends/page/PageTime.h"
#include "backends/page/ShownFrame.h"
#include "backends/page/WebControls.h"
#include "backends/page/WebStorage.h"
#include "pc/Backend.h"
#include "pc/Display.h"
#include "replay/GameTime.h"
#include "replay/SoundLog.h"

namespace zyzy {

class WebBackend : public Backend {
public:
    // Files the game writes (`storage`) are saved while the game waits.
    explicit WebBackend(WebStorage& storage);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // The game's time renders the player, at the same rate as in the window and headless.
    int sampleRate() const override { return GameTime::kSampleRate; }

    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override;
    void disconnect() override;
    double now() override { return time_.now(); }
    double timeOfDayAtStart() override { return time_.timeOfDayAtStart(); }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override;
    void chargePoll() override { time_.chargePoll(); }
    void startTextEntry() override { tellControlsTextEntry(true); }
    void stopTextEntry() override { tellControlsTextEntry(false); }

    // The run is over: shows the last screen, ends the recording and tells the page, which
    // offers a new game and the recording.
    void finish(int status);

private:
    static int keyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);

    // What the page does before each of the game's sleeps.
    void beforeSleep();
    void publish();

    WebStorage& storage_;
    PageSpeaker speaker_{GameTime::kSampleRate};
    PageTime time_;
    std::unique_ptr<SoundLog> soundLog_;  // only when the page asks for one

    Display* display_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    SoundPlayer* player_ = nullptr;

    ShownFrame shown_;  // what the canvas shows, to send the browser only what changed
    std::uint64_t publishedChange_ = ~std::uint64_t{0};
    DisplayMode publishedMode_ = DisplayMode::textMode;
};

}  // namespace zyzy

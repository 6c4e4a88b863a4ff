// SPDX-License-Identifier: MIT
// The page backend: the browser's canvas shows the framebuffer at the old monitor's 4:3 shape,
// its key events become PC key presses, WebAudio plays the speaker, and the game's waits are
// real sleeps that give the browser its turn.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <vector>

#include "backends/page/ShownFrame.h"
#include "backends/page/WebControls.h"
#include "backends/page/WebStorage.h"
#include "pc/Backend.h"
#include "pc/Display.h"

namespace zyzy {

class WebBackend : public Backend {
public:
    // Files the game writes (`storage`) are saved while the game waits.
    explicit WebBackend(WebStorage& storage);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // The rate of the page's sound output, which renders the player (48000 without one).
    int sampleRate() const override { return sampleRate_; }

    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override;
    void disconnect() override;
    double now() override;
    double timeOfDayAtStart() override { return timeOfDayAtStart_; }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override;
    void chargePoll() override;
    void startTextEntry() override { tellControlsTextEntry(true); }
    void stopTextEntry() override { tellControlsTextEntry(false); }

    // The run is over: shows the last screen and tells the page, which offers a new game.
    void finish(int status);

private:
    static int keyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static void renderSpeaker(void* self, int frames);

    void giveTurn(double seconds);
    void publish();
    void stepSilentSpeaker();

    WebStorage& storage_;
    int sampleRate_ = 0;
    double start_ = 0.0;  // the page's clock, in milliseconds, at now() == 0
    double timeOfDayAtStart_ = 0.0;
    double lastTurn_ = 0.0;

    Display* display_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    SoundPlayer* player_ = nullptr;

    // The speaker: the page's sound output asks for samples, and the time they cover is booked
    // here; when it stops asking (no sound allowed, no device), the game's waits move the
    // player on by the clock instead.
    std::vector<float> speakerBuffer_;
    double speakerTime_ = 0.0;

    ShownFrame shown_;  // what the canvas shows, to send the browser only what changed
    std::uint64_t publishedChange_ = ~std::uint64_t{0};
    DisplayMode publishedMode_ = DisplayMode::textMode;
};

}  // namespace zyzy

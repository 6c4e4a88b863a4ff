// SPDX-License-Identifier: MIT
// The event thread's loop: SDL's events become the PC's key presses for the game, or act on the
// window itself (F11 and Alt+Enter for fullscreen, F12 and Shift+F12 for the captures), and
// after each batch of them the game's newest frame is shown.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "backends/window/HandOver.h"
#include "backends/window/SdlCapture.h"
#include "backends/window/SdlGamepads.h"
#include "backends/window/SdlKeymap.h"
#include "backends/window/SdlWindow.h"

namespace zyzy {

class WindowEvents {
public:
    // `stop` is called for a close request, `firstShown` once the first picture is on the
    // screen (what the picture need not wait for starts then).
    WindowEvents(SdlWindow& window, SdlCapture& capture, std::optional<SdlGamepads>& gamepads,
                 HandOver& handOver, std::function<void()> stop, std::function<void()> firstShown);

    // Runs until the game has ended, or until SDL's events fail.
    void run();

private:
    void handle(const SDL_Event& event);

    SdlWindow& window_;
    SdlCapture& capture_;
    std::optional<SdlGamepads>& gamepads_;
    HandOver& handOver_;
    std::function<void()> stop_;
    std::function<void()> firstShown_;  // until it has run
    SdlKeyTranslator keys_;
    ScreenFrame shown_;          // the frame on the screen, which F12 keeps
    bool frameWaiting_ = false;  // the game has a new frame for the screen
};

}  // namespace zyzy

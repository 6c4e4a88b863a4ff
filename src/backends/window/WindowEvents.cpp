// SPDX-License-Identifier: MIT
// The event loop sleeps in SDL_WaitEvent: a key, the game's redraw event, a capture's timer or
// the game's end wakes it.
#include "backends/window/WindowEvents.h"

namespace zyzy {

namespace {

bool isFullscreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return false;
    SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 ||
           ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
}

}  // namespace

WindowEvents::WindowEvents(SdlWindow& window, SdlCapture& capture, SdlGamepads& gamepads,
                           HandOver& handOver, std::function<void()> stop)
    : window_(window),
      capture_(capture),
      gamepads_(gamepads),
      handOver_(handOver),
      stop_(std::move(stop)) {}

void WindowEvents::run() {
    while (!handOver_.gameDone()) {
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) break;
        do {
            handle(event);
        } while (SDL_PollEvent(&event));
        if (auto press = keys_.flush()) handOver_.pressArrived(*press);
        capture_.tick();
        const bool changed = handOver_.takeFrame(shown_);
        window_.show(shown_, changed);
    }
}

void WindowEvents::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        if (!handOver_.gameDone()) stop_();
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_.exposed();
    } else if (isFullscreenToggle(event)) {
        window_.toggleFullscreen();  // the window's own key: the game never sees it
    } else if (capture_.handle(event, shown_)) {
        // F12 and Shift+F12 are the window's too
    } else if (handOver_.isRedraw(event)) {
        // the frame is taken after the batch
    } else if (const auto padKey = gamepads_.keyFor(event)) {
        for (const KeyPress& press : keys_.feed(*padKey)) handOver_.pressArrived(press);
    } else {
        for (const KeyPress& press : keys_.feed(event)) handOver_.pressArrived(press);
    }
}

}  // namespace zyzy

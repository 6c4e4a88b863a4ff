// SPDX-License-Identifier: MIT
// The event loop sleeps in SDL_WaitEvent: a key, the game's redraw event, a capture's timer or
// the game's end wakes it.
#include "backends/window/WindowEvents.h"

#include <algorithm>
#include <utility>

namespace zyzy {

namespace {

// What a display that says nothing of its refresh refreshes at.
constexpr int kUsualRefreshHz = 60;
constexpr double kMillisecondsPerSecond = 1000.0;
// A frame a little sooner than a whole refresh after the last one is shown: the game's frames
// come at the monitor's rate too, give or take a little, and must not wait a refresh each.
constexpr double kRefreshShare = 0.9;

// The shortest time between two pictures: a refresh of the window's monitor.
double refreshMilliseconds(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    const int hz =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
            ? mode.refresh_rate
            : kUsualRefreshHz;
    return kRefreshShare * kMillisecondsPerSecond / hz;
}

bool isFullscreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) return false;
    SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 ||
           ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
}

}  // namespace

WindowEvents::WindowEvents(SdlWindow& window, SdlCapture& capture,
                           std::optional<SdlGamepads>& gamepads, HandOver& handOver,
                           std::function<void()> stop, std::function<void()> firstShown)
    : window_(window),
      capture_(capture),
      gamepads_(gamepads),
      handOver_(handOver),
      stop_(std::move(stop)),
      firstShown_(std::move(firstShown)) {}

void WindowEvents::run() {
    const double refresh = refreshMilliseconds(window_.handle());
    double shownAt = -refresh;
    while (!handOver_.gameDone()) {
        SDL_Event event;
        // At most one picture a refresh: a frame that comes sooner waits for the refresh to
        // pass, and is then perhaps a newer one. Otherwise a frame is shown the moment it comes.
        const double now = static_cast<double>(SDL_GetTicks64());
        const int early = frameWaiting_ ? static_cast<int>(shownAt + refresh - now + 1) : 0;
        if (early > 0) {
            if (SDL_WaitEventTimeout(&event, early)) handle(event);
        } else if (!frameWaiting_) {
            if (!SDL_WaitEvent(&event)) break;
            handle(event);
        }
        while (SDL_PollEvent(&event)) handle(event);
        if (auto press = keys_.flush()) handOver_.pressArrived(*press);
        capture_.tick();
        const double at = static_cast<double>(SDL_GetTicks64());
        if (frameWaiting_ && at < shownAt + refresh) continue;
        const bool changed = handOver_.takeFrame(shown_);
        window_.show(shown_, changed);
        if (frameWaiting_) shownAt = at;
        if (frameWaiting_ && firstShown_) std::exchange(firstShown_, nullptr)();
        frameWaiting_ = false;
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
        frameWaiting_ = true;  // taken after the batch
    } else if (const auto padKey = gamepads_ ? gamepads_->keyFor(event) : std::nullopt) {
        for (const KeyPress& press : keys_.feed(*padKey)) handOver_.pressArrived(press);
    } else {
        for (const KeyPress& press : keys_.feed(event)) handOver_.pressArrived(press);
    }
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The two threads' hand-overs, each in the order HandOver.h states.
#include "backends/window/HandOver.h"

#include <chrono>

#include "pc/RuntimeError.h"

namespace zyzy {

// Presses and stops go to the game thread under one mutex, frames to the event thread under
// another. Flags and a counter hold what was handed over; notifications and SDL events only wake
// the receiver to check them. Each sleep() needs the Look from the look() before it.
HandOver::HandOver() : redrawEvent_(SDL_RegisterEvents(1)) {}

void HandOver::pressArrived(const KeyPress& press) {
    {
        std::lock_guard lock(wakeMutex_);
        arrived_.push_back(press);
        pressesArrived_ = true;
        ++wakeups_;
    }
    wake_.notify_all();
}

bool HandOver::isRedraw(const SDL_Event& event) {
    if (event.type != redrawEvent_) return false;
    redrawPending_ = false;
    return true;
}

bool HandOver::takeFrame(ScreenFrame& shown) {
    // Take the frame and let go at once: the game must never wait for the monitor.
    std::lock_guard lock(frameMutex_);
    const bool changed = frameDirty_;
    // The old `shown` lands in `published_`, where the next publish() overwrites each field; the
    // cleared mark keeps it from being taken again.
    if (changed) std::swap(shown, published_);
    frameDirty_ = false;
    return changed;
}

void HandOver::stopGame() {
    stopping_ = true;
    {
        // Without the lock, the stop could fall between sleep()'s check and its wait, and the
        // notification would be lost.
        std::lock_guard lock(wakeMutex_);
        ++wakeups_;
    }
    wake_.notify_all();
}

void HandOver::stopAll() {
    stopGame();
    wakeEventLoop();
}

HandOver::Look HandOver::look() {
    Look look;
    look.wakeups = wakeups_;  // before the look at the presses: none is missed
    throwIfStopping();
    if (pressesArrived_) {
        std::lock_guard lock(wakeMutex_);
        // `look.presses` is still empty, so the swap also empties `arrived_`.
        look.presses.swap(arrived_);
        pressesArrived_ = false;
    }
    return look;
}

void HandOver::throwIfStopping() const {
    if (stopping_) throw ProgramExit{0};
}

void HandOver::sleep(double seconds, const Look& look) {
    std::unique_lock lock(wakeMutex_);
    // If the look read 5 and a press has since made it 6, this returns without waiting.
    wake_.wait_for(lock, std::chrono::duration<double>(seconds),
                   [&] { return wakeups_ != look.wakeups || stopping_; });
}

void HandOver::publish(const Display& display) {
    if (display.changeCount() == publishedChange_ && display.mode() == publishedMode_) return;
    {
        std::lock_guard lock(frameMutex_);
        published_.mode = display.mode();
        published_.width = display.width();
        published_.height = display.height();
        published_.pixels = display.pixels();
        published_.palette = display.palette();
        frameDirty_ = true;
    }
    publishedChange_ = display.changeCount();
    publishedMode_ = display.mode();
    // Two frames published before the event is handled push one event, and the second frame is
    // shown.
    if (!redrawPending_.exchange(true)) {
        SDL_Event event{};
        event.type = redrawEvent_;
        SDL_PushEvent(&event);
    }
}

void HandOver::gameEnded() {
    gameDone_ = true;
    wakeEventLoop();
}

void HandOver::wakeEventLoop() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// What passes between the window's two threads, and in which order. The event thread (the main
// thread, which owns the window) hands the game thread its key presses and the request to stop;
// the game thread hands the event thread its frames and its end. Nothing else is shared.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "backends/window/SdlWindow.h"
#include "pc/Display.h"
#include "pc/KeyPress.h"

namespace zyzy {

// The order of each hand-over, on which it rests that nothing is missed and no thread waits for
// the other longer than it must:
//
// A press, event thread -> game thread: the press is put in, `pressesArrived_` raised and a
// wake-up counted, all under `wakeMutex_`, then the game thread is notified. A stop (a closed
// window, a signal, a failed event loop) first raises `stopping_`, then counts a wake-up in the
// same way. The game thread's look() reads the wake-up count first, then `stopping_`, then takes
// the presses; its sleep() then lasts only while the count is still the one that look read. So what
// came in before the count was read is seen by the look, and what comes after it ends the sleep.
//
// A frame, game thread -> event thread: publish() copies the screen in under `frameMutex_`, and
// only then pushes a redraw event, unless one is still pending. The event thread clears the
// pending mark as it takes that event out of its queue, and after the batch of events takes
// the newest frame. A frame published before the mark is cleared is taken after that batch;
// one published after it pushes a redraw event of its own. The game never waits for the monitor.
//
// The end, game thread -> event thread: gameEnded() marks `gameDone_`, then pushes SDL_QUIT,
// which wakes the event loop; the loop ends when it sees the mark. The main thread then stops
// the game anyway (in case the event loop ended on a failure while the game played on) and
// joins it. A signal's stop goes both ways: stopGame(), then SDL_QUIT for the event loop.
class HandOver {
public:
    HandOver();  // registers the redraw event with SDL
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // The event thread's side.
    void pressArrived(const KeyPress& press);
    bool gameDone() const { return gameDone_; }
    // True for the redraw event, which is then no longer pending.
    bool isRedraw(const SDL_Event& event);
    // Swaps the newest published frame into `shown`; true when it is one not taken before.
    bool takeFrame(ScreenFrame& shown);

    // Any thread: the run must end. The game thread stops at its next look, poll or wait.
    void stopGame();
    // The signal listener's stop: the game's, and the event loop's as well.
    void stopAll();

    // The game thread's side.
    struct Look {
        std::uint64_t wakeups = 0;      // the count read first
        std::vector<KeyPress> presses;  // those that came in since the last look, in order
    };
    // What came in; throws ProgramExit{0} once the run must end.
    Look look();
    // Throws ProgramExit{0} once the run must end.
    void throwIfStopping() const;
    // Sleeps `seconds` at most: anything handed over after `look` wakes it at once.
    void sleep(double seconds, const Look& look);
    // Copies `display`'s screen for the event thread, when it changed since the last time.
    void publish(const Display& display);
    // The game's last act on its thread.
    void gameEnded();

private:
    static void wakeEventLoop();  // SDL wakes its waiting loop for an event from another thread

    // Event thread -> game thread.
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::vector<KeyPress> arrived_;            // guarded by wakeMutex_
    std::atomic<bool> pressesArrived_{false};  // a look without the mutex when none came
    std::atomic<std::uint64_t> wakeups_{0};
    std::atomic<bool> stopping_{false};

    // Game thread -> event thread.
    std::mutex frameMutex_;
    ScreenFrame published_;    // guarded by frameMutex_
    bool frameDirty_ = false;  // guarded by frameMutex_
    std::atomic<bool> redrawPending_{false};
    Uint32 redrawEvent_ = 0;
    std::atomic<bool> gameDone_{false};
    // What was published last; game thread only.
    std::uint64_t publishedChange_ = ~std::uint64_t{0};
    DisplayMode publishedMode_ = DisplayMode::textMode;
};

}  // namespace zyzy

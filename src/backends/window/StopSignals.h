// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP in the window: one thread of their own takes them, so that a
// signal never lands on a thread that cannot act on it (the event loop asleep on the X
// connection would not wake for it). On Windows the console's Ctrl+C, Ctrl+Break and close do
// the same (StopSignals_windows.cpp).
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

#include <atomic>
#include <functional>
#include <thread>

namespace zyzy {

class StopSignals {
public:
    // Blocks the signals in this thread and so in every thread it starts from now on (SDL's
    // own handlers are not installed: they only note the signal for the next event poll).
    StopSignals();
    // Lets the signals through again.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // From now on each stop signal calls `stop` on the listening thread. A signal that came
    // before this call was held, and is answered now.
    void listen(std::function<void()> stop);
    // Ends the listening thread; `stop` is not called after this returns.
    void stopListening();

private:
#ifndef _WIN32
    sigset_t signals_{};
    sigset_t previousMask_{};
#endif
    std::function<void()> stop_;
    std::atomic<bool> closing_{false};
    std::thread listener_;
};

}  // namespace zyzy

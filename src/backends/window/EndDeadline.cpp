// SPDX-License-Identifier: MIT
// The deadline's own thread waits for the end, and ends the process when it does not come: the
// stuck thread is left where it is, as only the end of the process can free it.
#include "backends/window/EndDeadline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zyzy {

EndDeadline::~EndDeadline() {
    {
        std::lock_guard lock(mutex_);
        over_ = true;
    }
    calledOff_.notify_all();
    // No start() can make a thread once over_ is set.
    if (watch_.joinable()) watch_.join();
}

void EndDeadline::start() {
    std::lock_guard lock(mutex_);
    if (started_ || over_) return;
    started_ = true;
    watch_ = std::thread([this] {
        std::unique_lock waiting(mutex_);
        if (calledOff_.wait_for(waiting, std::chrono::duration<double>(seconds_),
                                [this] { return over_; })) {
            return;
        }
        std::fprintf(stderr, "zyzy: the game did not stop within %g seconds; ending it\n",
                     seconds_);
        // Nothing of the program can run on: its destructors would wait for the stuck thread.
        std::_Exit(status_);
    });
}

}  // namespace zyzy

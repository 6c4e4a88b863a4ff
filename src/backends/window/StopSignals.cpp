// SPDX-License-Identifier: MIT
// The listening thread waits in sigwait, which takes a blocked signal as it comes: no handler
// runs at an unlucky moment, and no wake-up can be lost between a check and a sleep.
#include "backends/window/StopSignals.h"

#include <SDL.h>
#include <pthread.h>

namespace zyzy {

StopSignals::StopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // A closed terminal or a lost session asks the program to end as SIGTERM does: its outputs
    // are finished, where the default action would cut them off.
    sigaddset(&signals_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
}

StopSignals::~StopSignals() {
    stopListening();
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void StopSignals::stopListening() {
    if (!listener_.joinable()) return;
    closing_ = true;
    pthread_kill(listener_.native_handle(), SIGTERM);  // ends the listener's sigwait
    listener_.join();
}

void StopSignals::listen(std::function<void()> stop) {
    stop_ = std::move(stop);
    listener_ = std::thread([this] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals_, &signal) != 0 || closing_) return;
            stop_();
        }
    });
}

}  // namespace zyzy

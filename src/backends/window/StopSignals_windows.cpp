// SPDX-License-Identifier: MIT
// The console's stop events on Windows: Ctrl+C, Ctrl+Break, the console window closed, the
// player logging off. The system calls the handler on a thread of its own for each, which is
// the listening thread here; the handler is the process's, so it finds the one StopSignals
// through a pointer of this file.
#include <windows.h>

#include <SDL.h>

#include <mutex>

#include "backends/window/StopSignals.h"

namespace zyzy {

namespace {

std::mutex listenerMutex;
StopSignals* listening = nullptr;  // under listenerMutex
bool heldStop = false;             // a stop that came before listen(), under listenerMutex
std::function<void()>* stopOf = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
    {
        const std::lock_guard lock(listenerMutex);
        if (stopOf) {
            (*stopOf)();
        } else {
            heldStop = true;
        }
    }
    // After the console's close the system ends the process once the handler returns: the
    // handler waits instead, while the game finishes its outputs and returns from main, which
    // ends this thread with the rest (the system allows some seconds).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        ::Sleep(INFINITE);
    }
    return TRUE;
}

}  // namespace

StopSignals::StopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const std::lock_guard lock(listenerMutex);
    listening = this;
    heldStop = false;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
    stopListening();
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    const std::lock_guard lock(listenerMutex);
    if (listening == this) listening = nullptr;
}

void StopSignals::stopListening() {
    const std::lock_guard lock(listenerMutex);
    closing_ = true;
    if (listening == this) stopOf = nullptr;
}

void StopSignals::listen(std::function<void()> stop) {
    const std::lock_guard lock(listenerMutex);
    stop_ = std::move(stop);
    if (listening != this) return;
    stopOf = &stop_;
    if (heldStop) {
        heldStop = false;
        stop_();
    }
}

}  // namespace zyzy

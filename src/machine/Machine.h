// SPDX-License-Identifier: MIT
// The old PC as the game sees it: one display, one keyboard, the BIOS clock, the runtime's
// random numbers and the speaker, all fed by one backend (a window or a headless run).
#pragma once

#include <filesystem>

#include "pc/Backend.h"
#include "pc/Clock.h"
#include "pc/Display.h"
#include "pc/Keyboard.h"
#include "pc/Random.h"
#include "sound/SoundPlayer.h"
#include "sound/Speaker.h"

namespace zyzy {

struct Machine {
    explicit Machine(Backend& backendToUse)
        : backend(backendToUse), player(backendToUse.sampleRate()) {
        backend.connect(display, keyboard, player);
    }
    ~Machine() { backend.disconnect(); }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Backend& backend;
    Display display;
    Keyboard keyboard{backend};
    Clock clock{backend, keyboard};
    Random random;
    SoundPlayer player;
    Speaker speaker{backend, player};
    // The folder of the files the game rewrites (its high-score table); empty is the current
    // folder, where the old game kept them beside its pictures.
    std::filesystem::path writableFolder;
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// Gamepads in the window: SDL's game-controller mapping makes any pad the standard one, whose
// buttons and stick stand in for keys as PadKeys says. Pads may be plugged in and out while the
// game runs.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

namespace zyzy {

class SdlGamepads {
public:
    SdlGamepads();  // opens SDL's game-controller subsystem; prints one line when there is none
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Opens a pad that comes and closes one that goes. For a button pressed, or the stick
    // pushed over to a side, the key-down event of the key it stands for, which the keyboard's
    // translation turns into the PC's key press; nullopt for every other event.
    std::optional<SDL_Event> keyFor(const SDL_Event& event);

private:
    // Where a pad's stick leans on one axis: -1, 0 or 1.
    struct Stick {
        int x = 0;
        int y = 0;
    };

    std::optional<SDL_Event> stickMoved(const SDL_ControllerAxisEvent& motion);

    bool ready_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, Stick> sticks_;
};

}  // namespace zyzy

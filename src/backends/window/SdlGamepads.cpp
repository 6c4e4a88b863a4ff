// SPDX-License-Identifier: MIT
// Pads as keys: each press of a mapped button, and each push of the stick past its dead zone,
// becomes one key press, as a key struck once; holding does not repeat.
#include "backends/window/SdlGamepads.h"

#include <cstdio>

namespace zyzy {

namespace {

// The stick counts as pushed beyond this much of its travel and as back in the middle below
// the smaller figure, so a stick resting near the edge does not chatter.
constexpr Sint16 kPushed = 16000;
constexpr Sint16 kReleased = 8000;

struct PadKey {
    SDL_GameControllerButton button;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
};

constexpr PadKey kPadKeys[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_SCANCODE_UP, SDLK_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_SCANCODE_DOWN, SDLK_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_SCANCODE_LEFT, SDLK_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, SDL_SCANCODE_SPACE, SDLK_SPACE},
    {SDL_CONTROLLER_BUTTON_START, SDL_SCANCODE_RETURN, SDLK_RETURN},
    {SDL_CONTROLLER_BUTTON_B, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {SDL_CONTROLLER_BUTTON_BACK, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
};

// The key-down event of a key struck on the keyboard, with the lock keys as they stand.
SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode keycode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState() & (KMOD_NUM | KMOD_CAPS));
    return event;
}

// Where the stick leans now, given where it leaned before.
int lean(Sint16 value, int before) {
    if (value >= kPushed) return 1;
    if (value <= -kPushed) return -1;
    if (value > -kReleased && value < kReleased) return 0;
    return before;
}

}  // namespace

SdlGamepads::SdlGamepads() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) std::fprintf(stderr, "zyzy: no gamepads (%s)\n", SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<SDL_Event> SdlGamepads::keyFor(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:  // also sent for the pads plugged in before the start
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads_.count(id)) {
                    SDL_GameControllerClose(pad);  // already open: SDL counts the opens
                } else {
                    pads_[id] = pad;
                }
            }
            return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto found = pads_.find(event.cdevice.which); found != pads_.end()) {
                SDL_GameControllerClose(found->second);
                pads_.erase(found);
                sticks_.erase(event.cdevice.which);
            }
            return std::nullopt;
        case SDL_CONTROLLERBUTTONDOWN:
            for (const PadKey& key : kPadKeys) {
                if (event.cbutton.button == key.button) return keyDown(key.scancode, key.keycode);
            }
            return std::nullopt;
        case SDL_CONTROLLERAXISMOTION:
            return stickMoved(event.caxis);
        default:
            return std::nullopt;
    }
}

std::optional<SDL_Event> SdlGamepads::stickMoved(const SDL_ControllerAxisEvent& motion) {
    Stick& stick = sticks_[motion.which];
    if (motion.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        const int before = stick.x;
        stick.x = lean(motion.value, before);
        if (stick.x == before || stick.x == 0) return std::nullopt;
        return stick.x < 0 ? keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT)
                           : keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    }
    if (motion.axis == SDL_CONTROLLER_AXIS_LEFTY) {  // SDL's y grows downwards
        const int before = stick.y;
        stick.y = lean(motion.value, before);
        if (stick.y == before || stick.y == 0) return std::nullopt;
        return stick.y < 0 ? keyDown(SDL_SCANCODE_UP, SDLK_UP)
                           : keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN);
    }
    return std::nullopt;
}

}  // namespace zyzy

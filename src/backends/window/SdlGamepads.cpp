// SPDX-License-Identifier: MIT
// Pads as keys by the table of PadKeys: each press of a mapped button, and each push of the stick
// past its dead zone, becomes the key-down event of its key.
#include "backends/window/SdlGamepads.h"

#include <cstdio>

#include "backends/window/SdlKeymap.h"
#include "pc/PadKeys.h"

namespace zyzy {

namespace {

// SDL's names of the standard pad's buttons that stand for keys.
std::optional<PadButton> padButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::dpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::dpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::dpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::dpadRight;
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::a;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::b;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::start;
        default:
            return std::nullopt;
    }
}

// SDL's axes run from -32768 to 32767.
constexpr double kAxisTravel = 32768.0;

// The key-down event of `key` struck on the keyboard, with the lock keys as they stand.
std::optional<SDL_Event> keyDown(PhysicalKey key) {
    const auto scancode = sdlScancode(key);
    if (!scancode) return std::nullopt;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = *scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(*scancode);
    event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState() & (KMOD_NUM | KMOD_CAPS));
    return event;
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
            if (const auto button = padButton(event.cbutton.button)) {
                for (const PadKey& key : kPadKeys) {
                    if (key.button == *button) return keyDown(key.key);
                }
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
    const bool horizontal = motion.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && motion.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
    int& lean = horizontal ? stick.x : stick.y;  // SDL's y grows downwards, as the pad's does
    const int before = lean;
    lean = stickLean(motion.value / kAxisTravel, before);
    if (lean == before || lean == 0) return std::nullopt;
    return keyDown(stickKey(horizontal, lean));
}

}  // namespace zyzy

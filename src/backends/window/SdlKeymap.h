// SPDX-License-Identifier: MIT
// The window's keyboard: SDL key-down and text events turned into PC key presses, with the
// set-1 scan codes of the physical keys and the characters of the user's own layout.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/CodePage437.h"
#include "pc/KeyPress.h"
#include "pc/ScanCodes.h"

namespace zyzy {

// The set-1 make code of a physical key; nullopt for keys the PC keyboard does not have.
std::optional<PhysicalKey> set1Code(SDL_Scancode scancode);
// The other way round: the first SDL key that is `key`; nullopt for none.
std::optional<SDL_Scancode> sdlScancode(PhysicalKey key);

// Feed it the SDL_KEYDOWN and SDL_TEXTINPUT events in the order SDL delivers them (auto-repeat
// included), and call flush() after each batch. A printable key without Ctrl or Alt waits for
// the text event SDL sends right after it, so the character is the layout's; Ctrl, Alt and the
// keys without a character follow the BIOS rules of PcKeys.
class SdlKeyTranslator {
public:
    // The presses `event` completes: none, the one waiting for its text, or that one and this.
    std::vector<KeyPress> feed(const SDL_Event& event);

    // The end of a batch of events: a press still waiting for its text gets the character of
    // its keycode instead.
    std::optional<KeyPress> flush();

private:
    struct Waiting {
        KeyPress press;
        std::string fallbackText;  // the keycode's character, for when no text event comes
    };

    std::optional<KeyPress> keyDown(const SDL_KeyboardEvent& event);
    std::optional<KeyPress> textInput(const SDL_TextInputEvent& event);

    std::optional<Waiting> waiting_;
};

}  // namespace zyzy

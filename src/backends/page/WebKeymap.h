// SPDX-License-Identifier: MIT
// The page's keyboard: the browser's key-down events turned into PC key presses, with the set-1
// scan codes of the physical keys and the characters of the user's own layout.
#pragma once

#include <optional>
#include <string_view>

#include "pc/KeyPress.h"
#include "pc/ScanCodes.h"

namespace zyzy {

// One key-down event of the page, as the browser reports it.
struct WebKeyEvent {
    std::string_view code;  // the physical key: "KeyA", "ArrowUp", "Numpad7", "IntlBackslash"
    std::string_view key;   // what the layout gives: "a", "é", "Enter", "ArrowUp", "Dead"
    ShiftState state;       // Shift, Ctrl and Alt held and the locks on at the press
    bool altGraph = false;  // AltGr held: the layout's third level, a character after all
};

// The PC press of `event`; nullopt for keys the PC keyboard does not have and for the keys that
// only change the shift state. A key that gives one character without Ctrl or Alt (or with
// AltGr) gives the layout's character; Ctrl and a letter give the control character of the
// layout's letter; a dead key gives its press without a character; everything else follows
// the BIOS rules of PcKeys.
std::optional<KeyPress> webKeyPress(const WebKeyEvent& event);

// The browser's name of a physical key ("ArrowUp" for kKeyArrowUp); empty for none.
std::string_view webCode(PhysicalKey key);

}  // namespace zyzy

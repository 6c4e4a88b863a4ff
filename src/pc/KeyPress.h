// SPDX-License-Identifier: MIT
// One key press as the PC keyboard delivered it: the set-1 make code, the E0 prefix, the shift
// and lock state at that moment, and the bytes the BIOS would put into its type-ahead buffer.
#pragma once

#include <cstdint>
#include <string>

namespace zyzy {

// The shift keys held and the locks on at the moment of a press.
struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
    bool capsLock = false;
    bool operator==(const ShiftState&) const = default;
};

struct KeyPress : ShiftState {
    std::uint8_t scanCode = 0;  // PC scan-code set 1 make code (0x2E is C, 0x46 Scroll Lock)
    bool extended = false;      // sent with the E0 prefix (cursor block, Pause/Break, ...)
    // What pollKey returns for this press: one character byte, or 0 followed by the scan
    // code for keys without a character; empty for a press that gives nothing (a lone Shift).
    std::string text;
    bool operator==(const KeyPress&) const = default;
};

}  // namespace zyzy

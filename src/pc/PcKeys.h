// SPDX-License-Identifier: MIT
// The PC keyboard as a table: every key's set-1 make code, its E0 prefix, and what the BIOS puts
// into the type-ahead buffer for it plain, with Shift, with Ctrl and with Alt (US layout).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/KeyPress.h"
#include "pc/ScanCodes.h"

namespace zyzy {

// One entry of the BIOS key buffer as pollKey hands it on: a character byte, a 0 followed by a
// code (keys without a character), or nothing at all (the BIOS ignores the combination).
struct BiosCode {
    enum class Kind : std::uint8_t { none, character, extended };
    Kind kind = Kind::none;
    std::uint8_t value = 0;

    std::string text() const;
};

// Which lock key changes what a key gives: Caps Lock turns letters to upper case, Num Lock turns
// the keypad's cursor keys into digits. Shift undoes either.
enum class PcKeyKind : std::uint8_t { other, letter, keypad };

struct PcKey {
    std::string_view name;  // as the headless scripts write it: "a", "Enter", "F1", "Keypad7"
    std::uint8_t scanCode = 0;
    bool extended = false;
    PcKeyKind kind = PcKeyKind::other;
    BiosCode plain;    // keypad: the cursor function (Num Lock off)
    BiosCode shifted;  // keypad: the digit (Num Lock on)
    BiosCode ctrl;
    BiosCode alt;
};

// The codes the BIOS puts after the 0 for Ctrl with a cursor key, which the line editor reads;
// the cursor keys alone give their scan codes (ScanCodes.h).
inline constexpr std::uint8_t kBiosCtrlLeft = 115;
inline constexpr std::uint8_t kBiosCtrlRight = 116;
inline constexpr std::uint8_t kBiosCtrlEnd = 117;

std::span<const PcKey> pcKeys();
const PcKey* findPcKey(std::uint8_t scanCode, bool extended);
const PcKey* findPcKeyByName(std::string_view name);

// What the BIOS stores for `key` in `state`: Alt before Ctrl before Shift, as its keyboard
// interrupt tests them.
BiosCode biosCode(const PcKey& key, const ShiftState& state);

// The press of `key` in `state`. Ctrl+Pause is the 101-key keyboard's Break: it arrives as
// E0 46, the code of Ctrl+Scroll Lock with the prefix.
KeyPress makeKeyPress(const PcKey& key, const ShiftState& state);

// The press of the physical key with the set-1 code `scanCode` in `state`, by the table; a key
// the BIOS table lacks (the ISO 102nd key, Print Screen) gives its scan code and no text.
KeyPress scanCodePress(std::uint8_t scanCode, bool extended, const ShiftState& state);

// A key of the headless scripts: "a", "Shift+1", "Ctrl+C", "Alt+F4", "Up", "Esc", "Ctrl+Pause";
// a single upper-case letter without Ctrl or Alt means Shift and that letter, a single shifted
// symbol ("!") its key with Shift. nullopt for a name no key has.
std::optional<KeyPress> keyPressFromName(std::string_view name, bool numLock, bool capsLock);

// The press that types `c` with the given locks on the US layout ('A' is Shift+a, or a alone
// with Caps Lock on; '!' is Shift+1; '\t' is Tab). nullopt when no key types it.
std::optional<KeyPress> keyPressFromChar(char c, bool numLock, bool capsLock);

// The name keyPressFromName reads back as `press` under the press's own locks ("Ctrl+Shift+a",
// "Ctrl+Pause"); nullopt for a press no name gives.
std::optional<std::string> keyNameOf(const KeyPress& press);

}  // namespace zyzy

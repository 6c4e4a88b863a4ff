// SPDX-License-Identifier: MIT
// What the player types on a US, French or German keyboard and what the old PC's keyboard must
// receive for it: one table that the window's keymap and the page's keymap both run through.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/PcKeys.h"

namespace zyzy {

// The keys held at the press. AltGr is the right Alt of most layouts outside the US, which
// picks the key's third character; every system reports it in a way of its own.
struct HeldKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool altGr = false;
    bool capsLock = false;
    bool numLock = false;
};

struct KeymapCase {
    const char* what;
    // The physical key, by its place on a US keyboard, as the browser's KeyboardEvent.code names
    // it: "KeyY" is where the US keyboard has its Y and the German one its Z.
    std::string_view place;
    // The character the layout has on the key alone, for the keys that have one ('z' on the
    // German KeyY, 'é' on the French Digit2); 0 for Enter, Esc, the arrows, the keypad and the
    // function keys.
    char32_t legend;
    // What the layout gives with `held`, as the browser names it: the character the press types
    // ("A", "€") or the name of a key that types none ("Enter", "ArrowUp").
    std::string_view key;
    HeldKeys held;
    // What the PC's keyboard must receive: the bytes the BIOS stores, the set-1 make code and
    // its E0 prefix.
    std::string text;
    std::uint8_t scanCode;
    bool extended = false;
};

// A key without a character: the BIOS stores a zero and then the code.
inline std::string zeroAnd(std::uint8_t code) {
    return std::string{'\0', static_cast<char>(code)};
}

constexpr bool kWithE0 = true;

inline const auto kKeymapCases = std::to_array<KeymapCase>({
    // The keys the game reads, on any layout.
    {"Esc", "Escape", 0, "Escape", {}, "\x1b", 0x01},
    {"Enter", "Enter", 0, "Enter", {}, "\r", 0x1C},
    {"keypad Enter", "NumpadEnter", 0, "Enter", {}, "\r", 0x1C, kWithE0},
    {"Space", "Space", U' ', " ", {}, " ", 0x39},
    {"F1", "F1", 0, "F1", {}, zeroAnd(0x3B), 0x3B},
    // The cursor block's arrows come with E0; the keypad's, without, are digits with Num Lock.
    {"cursor Up", "ArrowUp", 0, "ArrowUp", {}, zeroAnd(0x48), 0x48, kWithE0},
    {"cursor Down", "ArrowDown", 0, "ArrowDown", {}, zeroAnd(0x50), 0x50, kWithE0},
    {"cursor Left", "ArrowLeft", 0, "ArrowLeft", {}, zeroAnd(0x4B), 0x4B, kWithE0},
    {"cursor Right", "ArrowRight", 0, "ArrowRight", {}, zeroAnd(0x4D), 0x4D, kWithE0},
    {"keypad 8 as Up", "Numpad8", 0, "ArrowUp", {}, zeroAnd(0x48), 0x48},
    {"keypad 2 as Down", "Numpad2", 0, "ArrowDown", {}, zeroAnd(0x50), 0x50},
    {"keypad 4 as Left", "Numpad4", 0, "ArrowLeft", {}, zeroAnd(0x4B), 0x4B},
    {"keypad 6 as Right", "Numpad6", 0, "ArrowRight", {}, zeroAnd(0x4D), 0x4D},
    {"keypad 8 with Num Lock", "Numpad8", 0, "8", {.numLock = true}, "8", 0x48},
    {"keypad 2 with Num Lock", "Numpad2", 0, "2", {.numLock = true}, "2", 0x50},
    {"keypad 4 with Num Lock", "Numpad4", 0, "4", {.numLock = true}, "4", 0x4B},
    {"keypad 6 with Num Lock", "Numpad6", 0, "6", {.numLock = true}, "6", 0x4D},
    // Ctrl+Pause is the 101-key keyboard's Break, the code of Ctrl+Scroll Lock with E0.
    {"Ctrl+Pause", "Pause", 0, "Cancel", {.ctrl = true}, "", kKeyScrollLock.scanCode, kWithE0},

    // A US keyboard.
    {"Shift+A", "KeyA", U'a', "A", {.shift = true}, "A", 0x1E},
    {"Ctrl+C", "KeyC", U'c', "c", {.ctrl = true}, "\x03", kKeyC.scanCode},
    // One of the break combinations the game traps and swallows, so that no one stops it.
    {"Ctrl+C with Caps Lock",
     "KeyC",
     U'c',
     "C",
     {.ctrl = true, .capsLock = true},
     "\x03",
     kKeyC.scanCode},
    {"Alt+X", "KeyX", U'x', "x", {.alt = true}, zeroAnd(0x2D), 0x2D},

    // A French keyboard: the 2 key types é, code page 437's 0x82.
    {"French 2", "Digit2", U'é', "é", {}, "\x82", 0x03},

    // A German keyboard: the US Y key's place types z, and Ctrl with it is Ctrl+Z.
    {"German Z", "KeyY", U'z', "z", {}, "z", 0x15},
    {"German Ctrl+Z", "KeyY", U'z', "z", {.ctrl = true}, "\x1a", 0x15},
    // AltGr+E: the euro sign, which the PC's code page lacks; AltGr+Q: @, which it has.
    {"German AltGr+E", "KeyE", U'e', "€", {.altGr = true}, "", 0x12},
    {"German AltGr+Q", "KeyQ", U'q', "@", {.altGr = true}, "@", 0x10},
    // The ISO keyboard's 102nd key, which the BIOS table does not list.
    {"German <", "IntlBackslash", U'<', "<", {}, "<", 0x56},
});

// Keys that give the PC no press: those that only change the BIOS's shift state, and those the
// PC keyboard does not have.
inline constexpr auto kKeysWithoutAPress = std::to_array<std::string_view>({
    "ShiftLeft",
    "ShiftRight",
    "ControlLeft",
    "ControlRight",
    "AltLeft",
    "AltRight",
    "CapsLock",
    "NumLock",
    "MetaLeft",
    "ContextMenu",
    "AudioVolumeUp",
});

}  // namespace zyzy

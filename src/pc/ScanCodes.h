// SPDX-License-Identifier: MIT
// The physical keys of the PC's 102-key keyboard: the set-1 make code each sends, with the E0
// prefix for the keys the 84-key keyboard lacked. Named as browsers name physical keys (KeyA is
// kKeyA, then ArrowUp, Numpad7), so that every table of keys, the BIOS's and the backends', reads
// the same.
#pragma once

#include <cstdint>

namespace zyzy {

// Value pairs that identify a key by position, not by the character printed on it. The code alone
// is not enough: several codes occur twice, once plain and once with the E0 flag, so a table or
// comparison has to use both fields. The constants are compile-time values shared by every file
// that includes them, and a default-constructed PhysicalKey has code 0, which none of them uses.
struct PhysicalKey {
    // The make code only. In set 1 a release sends the same code with bit 7 set, so Escape goes
    // down as 0x01 and comes up as 0x81; the codes below all stay under 0x80.
    std::uint8_t scanCode = 0;
    bool extended = false;
    // Compares both fields, so 0x1C (Enter) and 0x1C with E0 (Numpad Enter) differ. There is no
    // ordering or hash, so a sorted or hashed container needs its own.
    bool operator==(const PhysicalKey&) const = default;
};

inline constexpr bool kE0 = true;

inline constexpr PhysicalKey kKeyEscape{0x01};
inline constexpr PhysicalKey kKeyDigit1{0x02};
inline constexpr PhysicalKey kKeyDigit2{0x03};
inline constexpr PhysicalKey kKeyDigit3{0x04};
inline constexpr PhysicalKey kKeyDigit4{0x05};
inline constexpr PhysicalKey kKeyDigit5{0x06};
inline constexpr PhysicalKey kKeyDigit6{0x07};
inline constexpr PhysicalKey kKeyDigit7{0x08};
inline constexpr PhysicalKey kKeyDigit8{0x09};
inline constexpr PhysicalKey kKeyDigit9{0x0A};
// Zero follows nine, as on the key row: digits 1 to 9 have the code digit + 1 (5 gives 0x06), but
// 0 has 0x0B and needs its own case.
inline constexpr PhysicalKey kKeyDigit0{0x0B};
inline constexpr PhysicalKey kKeyMinus{0x0C};
inline constexpr PhysicalKey kKeyEqual{0x0D};
inline constexpr PhysicalKey kKeyBackspace{0x0E};
inline constexpr PhysicalKey kKeyTab{0x0F};
// Letters are numbered along the keyboard rows, not the alphabet: Q starts at 0x10, A at 0x1E and
// Z at 0x2C. A code cannot be computed from a letter.
inline constexpr PhysicalKey kKeyQ{0x10};
inline constexpr PhysicalKey kKeyW{0x11};
inline constexpr PhysicalKey kKeyE{0x12};
inline constexpr PhysicalKey kKeyR{0x13};
inline constexpr PhysicalKey kKeyT{0x14};
inline constexpr PhysicalKey kKeyY{0x15};
inline constexpr PhysicalKey kKeyU{0x16};
inline constexpr PhysicalKey kKeyI{0x17};
inline constexpr PhysicalKey kKeyO{0x18};
inline constexpr PhysicalKey kKeyP{0x19};
inline constexpr PhysicalKey kKeyBracketLeft{0x1A};
inline constexpr PhysicalKey kKeyBracketRight{0x1B};
inline constexpr PhysicalKey kKeyEnter{0x1C};
inline constexpr PhysicalKey kKeyControlLeft{0x1D};
inline constexpr PhysicalKey kKeyA{0x1E};
inline constexpr PhysicalKey kKeyS{0x1F};
inline constexpr PhysicalKey kKeyD{0x20};
inline constexpr PhysicalKey kKeyF{0x21};
inline constexpr PhysicalKey kKeyG{0x22};
inline constexpr PhysicalKey kKeyH{0x23};
inline constexpr PhysicalKey kKeyJ{0x24};
inline constexpr PhysicalKey kKeyK{0x25};
inline constexpr PhysicalKey kKeyL{0x26};
inline constexpr PhysicalKey kKeySemicolon{0x27};
inline constexpr PhysicalKey kKeyQuote{0x28};
inline constexpr PhysicalKey kKeyBackquote{0x29};
// The two Shift keys have different codes and no prefix, whereas the Control and Alt pairs share a
// code and differ only in E0.
inline constexpr PhysicalKey kKeyShiftLeft{0x2A};
inline constexpr PhysicalKey kKeyBackslash{0x2B};
inline constexpr PhysicalKey kKeyZ{0x2C};
inline constexpr PhysicalKey kKeyX{0x2D};
inline constexpr PhysicalKey kKeyC{0x2E};
inline constexpr PhysicalKey kKeyV{0x2F};
inline constexpr PhysicalKey kKeyB{0x30};
inline constexpr PhysicalKey kKeyN{0x31};
inline constexpr PhysicalKey kKeyM{0x32};
inline constexpr PhysicalKey kKeyComma{0x33};
inline constexpr PhysicalKey kKeyPeriod{0x34};
inline constexpr PhysicalKey kKeySlash{0x35};
inline constexpr PhysicalKey kKeyShiftRight{0x36};
inline constexpr PhysicalKey kKeyNumpadMultiply{0x37};
inline constexpr PhysicalKey kKeyAltLeft{0x38};
inline constexpr PhysicalKey kKeySpace{0x39};
inline constexpr PhysicalKey kKeyCapsLock{0x3A};
// F1 to F10 are consecutive, 0x3A + n, so F10 is 0x44. F11 and F12 do not continue the run; they
// sit at 0x57 and 0x58.
inline constexpr PhysicalKey kKeyF1{0x3B};
inline constexpr PhysicalKey kKeyF2{0x3C};
inline constexpr PhysicalKey kKeyF3{0x3D};
inline constexpr PhysicalKey kKeyF4{0x3E};
inline constexpr PhysicalKey kKeyF5{0x3F};
inline constexpr PhysicalKey kKeyF6{0x40};
inline constexpr PhysicalKey kKeyF7{0x41};
inline constexpr PhysicalKey kKeyF8{0x42};
inline constexpr PhysicalKey kKeyF9{0x43};
inline constexpr PhysicalKey kKeyF10{0x44};
inline constexpr PhysicalKey kKeyNumLock{0x45};
inline constexpr PhysicalKey kKeyScrollLock{0x46};  // Break: Ctrl+Scroll Lock, E0 on 101 keys
// The keypad runs row by row from the top, with minus and plus closing the first two rows. Most of
// these codes return below with E0 as the separate navigation keys.
inline constexpr PhysicalKey kKeyNumpad7{0x47};
inline constexpr PhysicalKey kKeyNumpad8{0x48};
inline constexpr PhysicalKey kKeyNumpad9{0x49};
inline constexpr PhysicalKey kKeyNumpadSubtract{0x4A};
inline constexpr PhysicalKey kKeyNumpad4{0x4B};
inline constexpr PhysicalKey kKeyNumpad5{0x4C};
inline constexpr PhysicalKey kKeyNumpad6{0x4D};
inline constexpr PhysicalKey kKeyNumpadAdd{0x4E};
inline constexpr PhysicalKey kKeyNumpad1{0x4F};
inline constexpr PhysicalKey kKeyNumpad2{0x50};
inline constexpr PhysicalKey kKeyNumpad3{0x51};
inline constexpr PhysicalKey kKeyNumpad0{0x52};
inline constexpr PhysicalKey kKeyNumpadDecimal{0x53};
inline constexpr PhysicalKey kKeyIntlBackslash{0x56};  // the ISO keyboard's 102nd key
inline constexpr PhysicalKey kKeyF11{0x57};
inline constexpr PhysicalKey kKeyF12{0x58};
inline constexpr PhysicalKey kKeyNumpadEnter{0x1C, kE0};
inline constexpr PhysicalKey kKeyControlRight{0x1D, kE0};
inline constexpr PhysicalKey kKeyNumpadDivide{0x35, kE0};
inline constexpr PhysicalKey kKeyPrintScreen{0x37, kE0};
inline constexpr PhysicalKey kKeyAltRight{0x38, kE0};
// Without the E0 flag this compares equal to kKeyNumLock, so a search by value finds whichever of
// the two its table lists first.
inline constexpr PhysicalKey kKeyPause{0x45};  // E1 1D 45: Ctrl+Num Lock of 84 keys
// From here on, dropping the flag turns each key into its keypad twin: Home becomes Numpad 7,
// Delete the keypad's decimal point.
inline constexpr PhysicalKey kKeyHome{0x47, kE0};
inline constexpr PhysicalKey kKeyArrowUp{0x48, kE0};
inline constexpr PhysicalKey kKeyPageUp{0x49, kE0};
inline constexpr PhysicalKey kKeyArrowLeft{0x4B, kE0};
inline constexpr PhysicalKey kKeyArrowRight{0x4D, kE0};
inline constexpr PhysicalKey kKeyEnd{0x4F, kE0};
inline constexpr PhysicalKey kKeyArrowDown{0x50, kE0};
inline constexpr PhysicalKey kKeyPageDown{0x51, kE0};
inline constexpr PhysicalKey kKeyInsert{0x52, kE0};
inline constexpr PhysicalKey kKeyDelete{0x53, kE0};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The browser's physical key names to the PC's set-1 make codes, and the layout's characters to
// code page 437; everything else by the BIOS table of PcKeys.
#include "backends/page/WebKeymap.h"

#include <algorithm>
#include <array>
#include <string>

#include "pc/CodePage437.h"
#include "pc/PcKeys.h"
#include "pc/ScanCodes.h"

namespace zyzy {
namespace {

struct CodeEntry {
    std::string_view code;
    PhysicalKey key;
};

constexpr auto kCodes = std::to_array<CodeEntry>({
    {"Escape", kKeyEscape},
    {"Digit1", kKeyDigit1},
    {"Digit2", kKeyDigit2},
    {"Digit3", kKeyDigit3},
    {"Digit4", kKeyDigit4},
    {"Digit5", kKeyDigit5},
    {"Digit6", kKeyDigit6},
    {"Digit7", kKeyDigit7},
    {"Digit8", kKeyDigit8},
    {"Digit9", kKeyDigit9},
    {"Digit0", kKeyDigit0},
    {"Minus", kKeyMinus},
    {"Equal", kKeyEqual},
    {"Backspace", kKeyBackspace},
    {"Tab", kKeyTab},
    {"KeyQ", kKeyQ},
    {"KeyW", kKeyW},
    {"KeyE", kKeyE},
    {"KeyR", kKeyR},
    {"KeyT", kKeyT},
    {"KeyY", kKeyY},
    {"KeyU", kKeyU},
    {"KeyI", kKeyI},
    {"KeyO", kKeyO},
    {"KeyP", kKeyP},
    {"BracketLeft", kKeyBracketLeft},
    {"BracketRight", kKeyBracketRight},
    {"Enter", kKeyEnter},
    {"ControlLeft", kKeyControlLeft},
    {"KeyA", kKeyA},
    {"KeyS", kKeyS},
    {"KeyD", kKeyD},
    {"KeyF", kKeyF},
    {"KeyG", kKeyG},
    {"KeyH", kKeyH},
    {"KeyJ", kKeyJ},
    {"KeyK", kKeyK},
    {"KeyL", kKeyL},
    {"Semicolon", kKeySemicolon},
    {"Quote", kKeyQuote},
    {"Backquote", kKeyBackquote},
    {"ShiftLeft", kKeyShiftLeft},
    {"Backslash", kKeyBackslash},
    {"KeyZ", kKeyZ},
    {"KeyX", kKeyX},
    {"KeyC", kKeyC},
    {"KeyV", kKeyV},
    {"KeyB", kKeyB},
    {"KeyN", kKeyN},
    {"KeyM", kKeyM},
    {"Comma", kKeyComma},
    {"Period", kKeyPeriod},
    {"Slash", kKeySlash},
    {"ShiftRight", kKeyShiftRight},
    {"NumpadMultiply", kKeyNumpadMultiply},
    {"AltLeft", kKeyAltLeft},
    {"Space", kKeySpace},
    {"CapsLock", kKeyCapsLock},
    {"F1", kKeyF1},
    {"F2", kKeyF2},
    {"F3", kKeyF3},
    {"F4", kKeyF4},
    {"F5", kKeyF5},
    {"F6", kKeyF6},
    {"F7", kKeyF7},
    {"F8", kKeyF8},
    {"F9", kKeyF9},
    {"F10", kKeyF10},
    {"NumLock", kKeyNumLock},
    {"ScrollLock", kKeyScrollLock},
    {"Numpad7", kKeyNumpad7},
    {"Numpad8", kKeyNumpad8},
    {"Numpad9", kKeyNumpad9},
    {"NumpadSubtract", kKeyNumpadSubtract},
    {"Numpad4", kKeyNumpad4},
    {"Numpad5", kKeyNumpad5},
    {"Numpad6", kKeyNumpad6},
    {"NumpadAdd", kKeyNumpadAdd},
    {"Numpad1", kKeyNumpad1},
    {"Numpad2", kKeyNumpad2},
    {"Numpad3", kKeyNumpad3},
    {"Numpad0", kKeyNumpad0},
    {"NumpadDecimal", kKeyNumpadDecimal},
    {"IntlBackslash", kKeyIntlBackslash},  // the ISO keyboard's 102nd key
    {"F11", kKeyF11},
    {"F12", kKeyF12},
    {"NumpadEnter", kKeyNumpadEnter},
    {"ControlRight", kKeyControlRight},
    {"NumpadDivide", kKeyNumpadDivide},
    {"PrintScreen", kKeyPrintScreen},
    {"AltRight", kKeyAltRight},
    {"Pause", kKeyPause},  // E1 1D 45; with Ctrl the keyboard sends E0 46
    {"Home", kKeyHome},
    {"ArrowUp", kKeyArrowUp},
    {"PageUp", kKeyPageUp},
    {"ArrowLeft", kKeyArrowLeft},
    {"ArrowRight", kKeyArrowRight},
    {"End", kKeyEnd},
    {"ArrowDown", kKeyArrowDown},
    {"PageDown", kKeyPageDown},
    {"Insert", kKeyInsert},
    {"Delete", kKeyDelete},
});

// The keys that only change the BIOS's shift state: it puts nothing into the buffer for them
// and a trap never sees them as keys of their own.
constexpr auto kShiftStateKeys = std::to_array<std::string_view>({
    "ShiftLeft",
    "ShiftRight",
    "ControlLeft",
    "ControlRight",
    "AltLeft",
    "AltRight",
    "CapsLock",
    "NumLock",
});

constexpr std::string_view kDeadKey = "Dead";
constexpr char32_t kFirstPrintable = U' ';
constexpr char32_t kAsciiDelete = 0x7F;
// The first characters that UTF-8 writes in two, three and four bytes.
constexpr char32_t kTwoByteStart = 0x80;
constexpr char32_t kThreeByteStart = 0x800;
constexpr char32_t kFourByteStart = 0x10000;

const CodeEntry* findCode(std::string_view code) {
    const auto found = std::find_if(kCodes.begin(), kCodes.end(),
                                    [&](const CodeEntry& entry) { return entry.code == code; });
    return found == kCodes.end() ? nullptr : &*found;
}

bool isShiftStateKey(std::string_view code) {
    return std::find(kShiftStateKeys.begin(), kShiftStateKeys.end(), code) != kShiftStateKeys.end();
}

std::size_t utf8Length(char32_t character) {
    if (character < kTwoByteStart) return 1;
    if (character < kThreeByteStart) return 2;
    return character < kFourByteStart ? 3 : 4;
}

// The one printable character that `key` is; nullopt for the names of keys without one
// ("Enter", "ArrowUp", "Dead", "Unidentified").
std::optional<char32_t> soleCharacter(std::string_view key) {
    const auto character = firstUtf8Character(key);
    if (!character || utf8Length(*character) != key.size()) return std::nullopt;
    if (*character < kFirstPrintable || *character == kAsciiDelete) return std::nullopt;
    return character;
}

}  // namespace

std::optional<KeyPress> webKeyPress(const WebKeyEvent& event) {
    const CodeEntry* code = findCode(event.code);
    if (!code || isShiftStateKey(event.code)) return std::nullopt;

    const ShiftState& state = event.state;
    const PcKey* pcKey = findPcKey(code->key.scanCode, code->key.extended);
    KeyPress press = scanCodePress(code->key.scanCode, code->key.extended, state);

    // A dead key's accent waits for the next key, whose event brings the accented letter.
    if (event.key == kDeadKey) press.text.clear();
    const auto character = soleCharacter(event.key);
    if (!character || (pcKey && pcKey->kind == PcKeyKind::keypad)) return press;
    if ((!state.ctrl && !state.alt) || event.altGraph) {
        press.text = cp437Text(*character);
    } else if (state.ctrl && !state.alt && *character < kTwoByteStart) {
        // The layout's letter decides the control character; the scan code stays the key's.
        const char c = static_cast<char>(*character);
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const PcKey* letterKey = findPcKeyByName(std::string_view(&lower, 1));
        if (letterKey && letterKey->kind == PcKeyKind::letter) press.text = letterKey->ctrl.text();
    }
    return press;
}

std::string_view webCode(PhysicalKey key) {
    const auto found = std::find_if(kCodes.begin(), kCodes.end(),
                                    [&](const CodeEntry& entry) { return entry.key == key; });
    return found == kCodes.end() ? std::string_view() : found->code;
}

}  // namespace zyzy

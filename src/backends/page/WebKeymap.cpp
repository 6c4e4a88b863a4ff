// The browser's physical key names to the PC's set-1 make codes, and the layout's characters to
// code page 437; everything else by the BIOS table of PcKeys.
#include "backends/page/WebKeymap.h"

#include <algorithm>
#include <array>
#include <string>

#include "pc/CodePage437.h"
#include "pc/PcKeys.h"

namespace zyzy {
namespace {

struct CodeEntry {
    std::string_view code;
    std::uint8_t scanCode;
    bool extended;
};

constexpr bool kE0 = true;

constexpr auto kCodes = std::to_array<CodeEntry>({
    {"Escape", 0x01, false},
    {"Digit1", 0x02, false},
    {"Digit2", 0x03, false},
    {"Digit3", 0x04, false},
    {"Digit4", 0x05, false},
    {"Digit5", 0x06, false},
    {"Digit6", 0x07, false},
    {"Digit7", 0x08, false},
    {"Digit8", 0x09, false},
    {"Digit9", 0x0A, false},
    {"Digit0", 0x0B, false},
    {"Minus", 0x0C, false},
    {"Equal", 0x0D, false},
    {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"KeyQ", 0x10, false},
    {"KeyW", 0x11, false},
    {"KeyE", 0x12, false},
    {"KeyR", 0x13, false},
    {"KeyT", 0x14, false},
    {"KeyY", 0x15, false},
    {"KeyU", 0x16, false},
    {"KeyI", 0x17, false},
    {"KeyO", 0x18, false},
    {"KeyP", 0x19, false},
    {"BracketLeft", 0x1A, false},
    {"BracketRight", 0x1B, false},
    {"Enter", 0x1C, false},
    {"ControlLeft", 0x1D, false},
    {"KeyA", 0x1E, false},
    {"KeyS", 0x1F, false},
    {"KeyD", 0x20, false},
    {"KeyF", 0x21, false},
    {"KeyG", 0x22, false},
    {"KeyH", 0x23, false},
    {"KeyJ", 0x24, false},
    {"KeyK", 0x25, false},
    {"KeyL", 0x26, false},
    {"Semicolon", 0x27, false},
    {"Quote", 0x28, false},
    {"Backquote", 0x29, false},
    {"ShiftLeft", 0x2A, false},
    {"Backslash", 0x2B, false},
    {"KeyZ", 0x2C, false},
    {"KeyX", 0x2D, false},
    {"KeyC", 0x2E, false},
    {"KeyV", 0x2F, false},
    {"KeyB", 0x30, false},
    {"KeyN", 0x31, false},
    {"KeyM", 0x32, false},
    {"Comma", 0x33, false},
    {"Period", 0x34, false},
    {"Slash", 0x35, false},
    {"ShiftRight", 0x36, false},
    {"NumpadMultiply", 0x37, false},
    {"AltLeft", 0x38, false},
    {"Space", 0x39, false},
    {"CapsLock", 0x3A, false},
    {"F1", 0x3B, false},
    {"F2", 0x3C, false},
    {"F3", 0x3D, false},
    {"F4", 0x3E, false},
    {"F5", 0x3F, false},
    {"F6", 0x40, false},
    {"F7", 0x41, false},
    {"F8", 0x42, false},
    {"F9", 0x43, false},
    {"F10", 0x44, false},
    {"NumLock", 0x45, false},
    {"ScrollLock", kScanScrollLock, false},
    {"Numpad7", 0x47, false},
    {"Numpad8", 0x48, false},
    {"Numpad9", 0x49, false},
    {"NumpadSubtract", 0x4A, false},
    {"Numpad4", 0x4B, false},
    {"Numpad5", 0x4C, false},
    {"Numpad6", 0x4D, false},
    {"NumpadAdd", 0x4E, false},
    {"Numpad1", 0x4F, false},
    {"Numpad2", 0x50, false},
    {"Numpad3", 0x51, false},
    {"Numpad0", 0x52, false},
    {"NumpadDecimal", 0x53, false},
    {"IntlBackslash", 0x56, false},  // the ISO keyboard's 102nd key
    {"F11", 0x57, false},
    {"F12", 0x58, false},
    {"NumpadEnter", 0x1C, kE0},
    {"ControlRight", 0x1D, kE0},
    {"NumpadDivide", 0x35, kE0},
    {"PrintScreen", 0x37, kE0},
    {"AltRight", 0x38, kE0},
    {"Pause", kScanPause, false},  // E1 1D 45; with Ctrl the keyboard sends E0 46
    {"Home", 0x47, kE0},
    {"ArrowUp", 0x48, kE0},
    {"PageUp", 0x49, kE0},
    {"ArrowLeft", 0x4B, kE0},
    {"ArrowRight", 0x4D, kE0},
    {"End", 0x4F, kE0},
    {"ArrowDown", 0x50, kE0},
    {"PageDown", 0x51, kE0},
    {"Insert", 0x52, kE0},
    {"Delete", 0x53, kE0},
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
    const PcKey* pcKey = findPcKey(code->scanCode, code->extended);
    KeyPress press = scanCodePress(code->scanCode, code->extended, state);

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

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// SDL's keys to the PC's: physical keys by their USB usage to set-1 make codes, characters by the
// user's layout to code page 437, and everything else by the BIOS table of PcKeys.
#include "backends/window/SdlKeymap.h"

#include <algorithm>
#include <array>

#include "pc/CodePage437.h"
#include "pc/PcKeys.h"

namespace zyzy {
namespace {

struct ScancodeEntry {
    SDL_Scancode scancode;
    PhysicalKey key;
};

constexpr auto kScancodes = std::to_array<ScancodeEntry>({
    {SDL_SCANCODE_ESCAPE, kKeyEscape},
    {SDL_SCANCODE_1, kKeyDigit1},
    {SDL_SCANCODE_2, kKeyDigit2},
    {SDL_SCANCODE_3, kKeyDigit3},
    {SDL_SCANCODE_4, kKeyDigit4},
    {SDL_SCANCODE_5, kKeyDigit5},
    {SDL_SCANCODE_6, kKeyDigit6},
    {SDL_SCANCODE_7, kKeyDigit7},
    {SDL_SCANCODE_8, kKeyDigit8},
    {SDL_SCANCODE_9, kKeyDigit9},
    {SDL_SCANCODE_0, kKeyDigit0},
    {SDL_SCANCODE_MINUS, kKeyMinus},
    {SDL_SCANCODE_EQUALS, kKeyEqual},
    {SDL_SCANCODE_BACKSPACE, kKeyBackspace},
    {SDL_SCANCODE_TAB, kKeyTab},
    {SDL_SCANCODE_Q, kKeyQ},
    {SDL_SCANCODE_W, kKeyW},
    {SDL_SCANCODE_E, kKeyE},
    {SDL_SCANCODE_R, kKeyR},
    {SDL_SCANCODE_T, kKeyT},
    {SDL_SCANCODE_Y, kKeyY},
    {SDL_SCANCODE_U, kKeyU},
    {SDL_SCANCODE_I, kKeyI},
    {SDL_SCANCODE_O, kKeyO},
    {SDL_SCANCODE_P, kKeyP},
    {SDL_SCANCODE_LEFTBRACKET, kKeyBracketLeft},
    {SDL_SCANCODE_RIGHTBRACKET, kKeyBracketRight},
    {SDL_SCANCODE_RETURN, kKeyEnter},
    {SDL_SCANCODE_LCTRL, kKeyControlLeft},
    {SDL_SCANCODE_A, kKeyA},
    {SDL_SCANCODE_S, kKeyS},
    {SDL_SCANCODE_D, kKeyD},
    {SDL_SCANCODE_F, kKeyF},
    {SDL_SCANCODE_G, kKeyG},
    {SDL_SCANCODE_H, kKeyH},
    {SDL_SCANCODE_J, kKeyJ},
    {SDL_SCANCODE_K, kKeyK},
    {SDL_SCANCODE_L, kKeyL},
    {SDL_SCANCODE_SEMICOLON, kKeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, kKeyQuote},
    {SDL_SCANCODE_GRAVE, kKeyBackquote},
    {SDL_SCANCODE_LSHIFT, kKeyShiftLeft},
    {SDL_SCANCODE_BACKSLASH, kKeyBackslash},
    {SDL_SCANCODE_NONUSHASH, kKeyBackslash},  // the same place on the ISO keyboard
    {SDL_SCANCODE_Z, kKeyZ},
    {SDL_SCANCODE_X, kKeyX},
    {SDL_SCANCODE_C, kKeyC},
    {SDL_SCANCODE_V, kKeyV},
    {SDL_SCANCODE_B, kKeyB},
    {SDL_SCANCODE_N, kKeyN},
    {SDL_SCANCODE_M, kKeyM},
    {SDL_SCANCODE_COMMA, kKeyComma},
    {SDL_SCANCODE_PERIOD, kKeyPeriod},
    {SDL_SCANCODE_SLASH, kKeySlash},
    {SDL_SCANCODE_RSHIFT, kKeyShiftRight},
    {SDL_SCANCODE_KP_MULTIPLY, kKeyNumpadMultiply},
    {SDL_SCANCODE_LALT, kKeyAltLeft},
    {SDL_SCANCODE_SPACE, kKeySpace},
    {SDL_SCANCODE_CAPSLOCK, kKeyCapsLock},
    {SDL_SCANCODE_F1, kKeyF1},
    {SDL_SCANCODE_F2, kKeyF2},
    {SDL_SCANCODE_F3, kKeyF3},
    {SDL_SCANCODE_F4, kKeyF4},
    {SDL_SCANCODE_F5, kKeyF5},
    {SDL_SCANCODE_F6, kKeyF6},
    {SDL_SCANCODE_F7, kKeyF7},
    {SDL_SCANCODE_F8, kKeyF8},
    {SDL_SCANCODE_F9, kKeyF9},
    {SDL_SCANCODE_F10, kKeyF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, kKeyPause},
    {SDL_SCANCODE_SCROLLLOCK, kKeyScrollLock},
    {SDL_SCANCODE_KP_7, kKeyNumpad7},
    {SDL_SCANCODE_KP_8, kKeyNumpad8},
    {SDL_SCANCODE_KP_9, kKeyNumpad9},
    {SDL_SCANCODE_KP_MINUS, kKeyNumpadSubtract},
    {SDL_SCANCODE_KP_4, kKeyNumpad4},
    {SDL_SCANCODE_KP_5, kKeyNumpad5},
    {SDL_SCANCODE_KP_6, kKeyNumpad6},
    {SDL_SCANCODE_KP_PLUS, kKeyNumpadAdd},
    {SDL_SCANCODE_KP_1, kKeyNumpad1},
    {SDL_SCANCODE_KP_2, kKeyNumpad2},
    {SDL_SCANCODE_KP_3, kKeyNumpad3},
    {SDL_SCANCODE_KP_0, kKeyNumpad0},
    {SDL_SCANCODE_KP_PERIOD, kKeyNumpadDecimal},
    {SDL_SCANCODE_NONUSBACKSLASH, kKeyIntlBackslash},  // the ISO keyboard's 102nd key
    {SDL_SCANCODE_F11, kKeyF11},
    {SDL_SCANCODE_F12, kKeyF12},
    {SDL_SCANCODE_KP_ENTER, kKeyNumpadEnter},
    {SDL_SCANCODE_RCTRL, kKeyControlRight},
    {SDL_SCANCODE_KP_DIVIDE, kKeyNumpadDivide},
    {SDL_SCANCODE_PRINTSCREEN, kKeyPrintScreen},
    {SDL_SCANCODE_RALT, kKeyAltRight},
    {SDL_SCANCODE_PAUSE, kKeyPause},  // E1 1D 45; with Ctrl the keyboard sends E0 46
    {SDL_SCANCODE_HOME, kKeyHome},
    {SDL_SCANCODE_UP, kKeyArrowUp},
    {SDL_SCANCODE_PAGEUP, kKeyPageUp},
    {SDL_SCANCODE_LEFT, kKeyArrowLeft},
    {SDL_SCANCODE_RIGHT, kKeyArrowRight},
    {SDL_SCANCODE_END, kKeyEnd},
    {SDL_SCANCODE_DOWN, kKeyArrowDown},
    {SDL_SCANCODE_PAGEDOWN, kKeyPageDown},
    {SDL_SCANCODE_INSERT, kKeyInsert},
    {SDL_SCANCODE_DELETE, kKeyDelete},
});

// The keys that only change the BIOS's shift state: it puts nothing into the buffer for them
// and a trap never sees them as keys of their own.
constexpr auto kShiftStateKeys = std::to_array<SDL_Scancode>({
    SDL_SCANCODE_LSHIFT,
    SDL_SCANCODE_RSHIFT,
    SDL_SCANCODE_LCTRL,
    SDL_SCANCODE_RCTRL,
    SDL_SCANCODE_LALT,
    SDL_SCANCODE_RALT,
    SDL_SCANCODE_CAPSLOCK,
    SDL_SCANCODE_NUMLOCKCLEAR,
});

constexpr char32_t kAsciiEnd = 0x80;
constexpr SDL_Keycode kFirstPrintable = ' ';
constexpr SDL_Keycode kAsciiDelete = 0x7F;
constexpr SDL_Keycode kFirstLatin1Printable = 0xA0;

bool isShiftStateKey(SDL_Scancode scancode) {
    return std::find(kShiftStateKeys.begin(), kShiftStateKeys.end(), scancode) !=
           kShiftStateKeys.end();
}

bool isKeypadKey(SDL_Scancode scancode) {
    return scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
}

// A key whose keycode is a character of the layout (SDL names the others by scancode).
bool hasCharacter(SDL_Keycode keycode) {
    if ((keycode & SDLK_SCANCODE_MASK) != 0) return false;
    return (keycode >= kFirstPrintable && keycode < kAsciiDelete) ||
           keycode >= kFirstLatin1Printable;
}

// The character of a keycode, when no text event tells it: the letter in the case Shift and
// Caps Lock give, a US key with the BIOS's shifted character, any other key its own character.
std::string keycodeText(SDL_Keycode keycode, const PcKey* pcKey, const KeyPress& press) {
    const auto character = static_cast<char32_t>(keycode);
    if (character >= kAsciiEnd) return cp437Text(character);
    const char c = static_cast<char>(character);
    if (c >= 'a' && c <= 'z') {
        return std::string(1, press.shift != press.capsLock ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (pcKey && pcKey->plain.kind == BiosCode::Kind::character &&
        pcKey->plain.value == static_cast<std::uint8_t>(c)) {
        return press.text;
    }
    return std::string(1, c);
}

}  // namespace

std::optional<PhysicalKey> set1Code(SDL_Scancode scancode) {
    for (const ScancodeEntry& entry : kScancodes) {
        if (entry.scancode == scancode) return entry.key;
    }
    return std::nullopt;
}

std::optional<SDL_Scancode> sdlScancode(PhysicalKey key) {
    for (const ScancodeEntry& entry : kScancodes) {
        if (entry.key == key) return entry.scancode;
    }
    return std::nullopt;
}

std::vector<KeyPress> SdlKeyTranslator::feed(const SDL_Event& event) {
    std::vector<KeyPress> presses;
    if (event.type == SDL_KEYDOWN) {
        if (auto earlier = flush()) presses.push_back(std::move(*earlier));
        if (auto press = keyDown(event.key)) presses.push_back(std::move(*press));
    } else if (event.type == SDL_TEXTINPUT) {
        if (auto press = textInput(event.text)) presses.push_back(std::move(*press));
    }
    return presses;
}

std::optional<KeyPress> SdlKeyTranslator::flush() {
    if (!waiting_) return std::nullopt;
    KeyPress press = std::move(waiting_->press);
    press.text = std::move(waiting_->fallbackText);
    waiting_.reset();
    return press;
}

std::optional<KeyPress> SdlKeyTranslator::keyDown(const SDL_KeyboardEvent& event) {
    const SDL_Scancode scancode = event.keysym.scancode;
    const auto code = set1Code(scancode);
    if (!code || isShiftStateKey(scancode)) return std::nullopt;

    const Uint16 mod = event.keysym.mod;
    ShiftState state;
    state.shift = (mod & KMOD_SHIFT) != 0;
    state.ctrl = (mod & KMOD_CTRL) != 0;
    state.alt = (mod & KMOD_ALT) != 0;
    state.numLock = (mod & KMOD_NUM) != 0;
    state.capsLock = (mod & KMOD_CAPS) != 0;

    const PcKey* pcKey = findPcKey(code->scanCode, code->extended);
    KeyPress press = scanCodePress(code->scanCode, code->extended, state);

    const SDL_Keycode keycode = event.keysym.sym;
    if (!hasCharacter(keycode) || isKeypadKey(scancode)) return press;
    const bool plain = !state.ctrl && !state.alt;
    // Right Alt is AltGr on most layouts outside the US: it may type a character after all.
    const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
    if (plain || altGr) {
        std::string fallback = plain ? keycodeText(keycode, pcKey, press) : press.text;
        waiting_ = Waiting{std::move(press), std::move(fallback)};
        return std::nullopt;
    }
    if (state.ctrl && !state.alt && keycode < static_cast<SDL_Keycode>(kAsciiEnd)) {
        // The layout's letter decides the control character; the scan code stays the key's.
        const char c = static_cast<char>(keycode);
        const PcKey* letterKey = findPcKeyByName(std::string_view(&c, 1));
        if (letterKey && letterKey->kind == PcKeyKind::letter) press.text = letterKey->ctrl.text();
    }
    return press;
}

std::optional<KeyPress> SdlKeyTranslator::textInput(const SDL_TextInputEvent& event) {
    if (!waiting_) return std::nullopt;  // text of a key that does not wait, or of an input method
    KeyPress press = std::move(waiting_->press);
    waiting_.reset();
    const auto character = firstUtf8Character(event.text);
    press.text = character ? cp437Text(*character) : std::string();
    return press;
}

}  // namespace zyzy

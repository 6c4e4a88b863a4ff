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
    std::uint8_t scanCode;
    bool extended;
};

constexpr bool kE0 = true;

constexpr auto kScancodes = std::to_array<ScancodeEntry>({
    {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_1, 0x02, false},
    {SDL_SCANCODE_2, 0x03, false},
    {SDL_SCANCODE_3, 0x04, false},
    {SDL_SCANCODE_4, 0x05, false},
    {SDL_SCANCODE_5, 0x06, false},
    {SDL_SCANCODE_6, 0x07, false},
    {SDL_SCANCODE_7, 0x08, false},
    {SDL_SCANCODE_8, 0x09, false},
    {SDL_SCANCODE_9, 0x0A, false},
    {SDL_SCANCODE_0, 0x0B, false},
    {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_Q, 0x10, false},
    {SDL_SCANCODE_W, 0x11, false},
    {SDL_SCANCODE_E, 0x12, false},
    {SDL_SCANCODE_R, 0x13, false},
    {SDL_SCANCODE_T, 0x14, false},
    {SDL_SCANCODE_Y, 0x15, false},
    {SDL_SCANCODE_U, 0x16, false},
    {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, 0x1D, false},
    {SDL_SCANCODE_A, 0x1E, false},
    {SDL_SCANCODE_S, 0x1F, false},
    {SDL_SCANCODE_D, 0x20, false},
    {SDL_SCANCODE_F, 0x21, false},
    {SDL_SCANCODE_G, 0x22, false},
    {SDL_SCANCODE_H, 0x23, false},
    {SDL_SCANCODE_J, 0x24, false},
    {SDL_SCANCODE_K, 0x25, false},
    {SDL_SCANCODE_L, 0x26, false},
    {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false},  // the same place on the ISO keyboard
    {SDL_SCANCODE_Z, 0x2C, false},
    {SDL_SCANCODE_X, 0x2D, false},
    {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_V, 0x2F, false},
    {SDL_SCANCODE_B, 0x30, false},
    {SDL_SCANCODE_N, 0x31, false},
    {SDL_SCANCODE_M, 0x32, false},
    {SDL_SCANCODE_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},
    {SDL_SCANCODE_RSHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_F1, 0x3B, false},
    {SDL_SCANCODE_F2, 0x3C, false},
    {SDL_SCANCODE_F3, 0x3D, false},
    {SDL_SCANCODE_F4, 0x3E, false},
    {SDL_SCANCODE_F5, 0x3F, false},
    {SDL_SCANCODE_F6, 0x40, false},
    {SDL_SCANCODE_F7, 0x41, false},
    {SDL_SCANCODE_F8, 0x42, false},
    {SDL_SCANCODE_F9, 0x43, false},
    {SDL_SCANCODE_F10, 0x44, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    {SDL_SCANCODE_SCROLLLOCK, kScanScrollLock, false},
    {SDL_SCANCODE_KP_7, 0x47, false},
    {SDL_SCANCODE_KP_8, 0x48, false},
    {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_4, 0x4B, false},
    {SDL_SCANCODE_KP_5, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {SDL_SCANCODE_KP_1, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x50, false},
    {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false},  // the ISO keyboard's 102nd key
    {SDL_SCANCODE_F11, 0x57, false},
    {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_KP_ENTER, 0x1C, kE0},
    {SDL_SCANCODE_RCTRL, 0x1D, kE0},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, kE0},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, kE0},
    {SDL_SCANCODE_RALT, 0x38, kE0},
    {SDL_SCANCODE_PAUSE, kScanPause, false},  // E1 1D 45; with Ctrl the keyboard sends E0 46
    {SDL_SCANCODE_HOME, 0x47, kE0},
    {SDL_SCANCODE_UP, 0x48, kE0},
    {SDL_SCANCODE_PAGEUP, 0x49, kE0},
    {SDL_SCANCODE_LEFT, 0x4B, kE0},
    {SDL_SCANCODE_RIGHT, 0x4D, kE0},
    {SDL_SCANCODE_END, 0x4F, kE0},
    {SDL_SCANCODE_DOWN, 0x50, kE0},
    {SDL_SCANCODE_PAGEDOWN, 0x51, kE0},
    {SDL_SCANCODE_INSERT, 0x52, kE0},
    {SDL_SCANCODE_DELETE, 0x53, kE0},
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

std::optional<Set1Code> set1Code(SDL_Scancode scancode) {
    for (const ScancodeEntry& entry : kScancodes) {
        if (entry.scancode == scancode) return Set1Code{entry.scanCode, entry.extended};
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

// The IBM PC BIOS keyboard rules (INT 16h with the 101-key extensions) as one table, and the
// key names of the headless scripts built on it.
#include "pc/PcKeys.h"

#include <array>

namespace zyzy {
namespace {

using Kind = BiosCode::Kind;

constexpr BiosCode kNone{};
constexpr BiosCode ch(char c) {
    return {Kind::character, static_cast<std::uint8_t>(c)};
}
constexpr BiosCode ext(std::uint8_t code) {
    return {Kind::extended, code};
}

constexpr std::uint8_t kControlA = 1;  // Ctrl+A; Ctrl+Z is 26
constexpr char kCaseOffset = 'a' - 'A';

// A letter: upper case with Shift or Caps Lock, Ctrl gives its control character, Alt gives
// 0 and the key's own scan code.
constexpr PcKey letter(std::string_view name, std::uint8_t scanCode) {
    const char c = name.front();
    return {name,
            scanCode,
            false,
            PcKeyKind::letter,
            ch(c),
            ch(static_cast<char>(c - kCaseOffset)),
            ch(static_cast<char>(c - 'a' + kControlA)),
            ext(scanCode)};
}

constexpr PcKey key(std::string_view name, std::uint8_t scanCode, BiosCode plain, BiosCode shifted,
                    BiosCode ctrl, BiosCode alt) {
    return {name, scanCode, false, PcKeyKind::other, plain, shifted, ctrl, alt};
}

// A key of the cursor block or another key that only the 101-key keyboard has (E0 prefix).
constexpr PcKey e0Key(std::string_view name, std::uint8_t scanCode, BiosCode plain,
                      BiosCode shifted, BiosCode ctrl, BiosCode alt) {
    return {name, scanCode, true, PcKeyKind::other, plain, shifted, ctrl, alt};
}

// A cursor key of the cursor block: the same bytes with or without Shift, and the same as its
// twin on the keypad.
constexpr PcKey cursorKey(std::string_view name, std::uint8_t scanCode, std::uint8_t ctrl,
                          std::uint8_t alt) {
    return e0Key(name, scanCode, ext(scanCode), ext(scanCode), ext(ctrl), ext(alt));
}

// A keypad key: `cursor` with Num Lock off, `digit` with it on, Shift swapping the two. Alt and
// a digit start the Alt+number entry of a character, which gives nothing at the press itself.
constexpr PcKey keypadKey(std::string_view name, std::uint8_t scanCode, BiosCode cursor,
                          BiosCode digit, BiosCode ctrl, BiosCode alt = kNone) {
    return {name, scanCode, false, PcKeyKind::keypad, cursor, digit, ctrl, alt};
}

constexpr PcKey functionKey(std::string_view name, std::uint8_t scanCode, std::uint8_t plain,
                            std::uint8_t shifted, std::uint8_t ctrl, std::uint8_t alt) {
    return key(name, scanCode, ext(plain), ext(shifted), ext(ctrl), ext(alt));
}

constexpr auto kPcKeys = std::to_array<PcKey>({
    key("Esc", 0x01, ch('\x1b'), ch('\x1b'), ch('\x1b'), ext(0x01)),
    key("1", 0x02, ch('1'), ch('!'), kNone, ext(120)),
    key("2", 0x03, ch('2'), ch('@'), ext(3), ext(121)),  // Ctrl+2 is the NUL character
    key("3", 0x04, ch('3'), ch('#'), kNone, ext(122)),
    key("4", 0x05, ch('4'), ch('$'), kNone, ext(123)),
    key("5", 0x06, ch('5'), ch('%'), kNone, ext(124)),
    key("6", 0x07, ch('6'), ch('^'), ch('\x1e'), ext(125)),
    key("7", 0x08, ch('7'), ch('&'), kNone, ext(126)),
    key("8", 0x09, ch('8'), ch('*'), kNone, ext(127)),
    key("9", 0x0A, ch('9'), ch('('), kNone, ext(128)),
    key("0", 0x0B, ch('0'), ch(')'), kNone, ext(129)),
    key("-", 0x0C, ch('-'), ch('_'), ch('\x1f'), ext(130)),
    key("=", 0x0D, ch('='), ch('+'), kNone, ext(131)),
    key("Backspace", 0x0E, ch('\b'), ch('\b'), ch('\x7f'), ext(0x0E)),
    key("Tab", 0x0F, ch('\t'), ext(0x0F), ext(148), ext(165)),
    letter("q", 0x10),
    letter("w", 0x11),
    letter("e", 0x12),
    letter("r", 0x13),
    letter("t", 0x14),
    letter("y", 0x15),
    letter("u", 0x16),
    letter("i", 0x17),
    letter("o", 0x18),
    letter("p", 0x19),
    key("[", 0x1A, ch('['), ch('{'), ch('\x1b'), ext(0x1A)),
    key("]", 0x1B, ch(']'), ch('}'), ch('\x1d'), ext(0x1B)),
    key("Enter", 0x1C, ch('\r'), ch('\r'), ch('\n'), ext(0x1C)),
    letter("a", 0x1E),
    letter("s", 0x1F),
    letter("d", 0x20),
    letter("f", 0x21),
    letter("g", 0x22),
    letter("h", 0x23),
    letter("j", 0x24),
    letter("k", 0x25),
    letter("l", 0x26),
    key(";", 0x27, ch(';'), ch(':'), kNone, ext(0x27)),
    key("'", 0x28, ch('\''), ch('"'), kNone, ext(0x28)),
    key("`", 0x29, ch('`'), ch('~'), kNone, ext(0x29)),
    key("\\", 0x2B, ch('\\'), ch('|'), ch('\x1c'), ext(0x2B)),
    letter("z", 0x2C),
    letter("x", 0x2D),
    letter("c", 0x2E),
    letter("v", 0x2F),
    letter("b", 0x30),
    letter("n", 0x31),
    letter("m", 0x32),
    key(",", 0x33, ch(','), ch('<'), kNone, ext(0x33)),
    key(".", 0x34, ch('.'), ch('>'), kNone, ext(0x34)),
    key("/", 0x35, ch('/'), ch('?'), kNone, ext(0x35)),
    key("Space", 0x39, ch(' '), ch(' '), ch(' '), ch(' ')),
    functionKey("F1", 0x3B, 59, 84, 94, 104),
    functionKey("F2", 0x3C, 60, 85, 95, 105),
    functionKey("F3", 0x3D, 61, 86, 96, 106),
    functionKey("F4", 0x3E, 62, 87, 97, 107),
    functionKey("F5", 0x3F, 63, 88, 98, 108),
    functionKey("F6", 0x40, 64, 89, 99, 109),
    functionKey("F7", 0x41, 65, 90, 100, 110),
    functionKey("F8", 0x42, 66, 91, 101, 111),
    functionKey("F9", 0x43, 67, 92, 102, 112),
    functionKey("F10", 0x44, 68, 93, 103, 113),
    functionKey("F11", 0x57, 133, 135, 137, 139),
    functionKey("F12", 0x58, 134, 136, 138, 140),
    // Pause halts the PC inside the BIOS and Scroll Lock only toggles its light: neither puts
    // anything into the buffer, and neither does Break.
    key("Pause", kScanPause, kNone, kNone, kNone, kNone),
    key("ScrollLock", kScanScrollLock, kNone, kNone, kNone, kNone),

    keypadKey("Keypad7", 0x47, ext(0x47), ch('7'), ext(119)),
    keypadKey("Keypad8", 0x48, ext(0x48), ch('8'), ext(141)),
    keypadKey("Keypad9", 0x49, ext(0x49), ch('9'), ext(132)),
    keypadKey("Keypad-", 0x4A, ch('-'), ch('-'), ext(142), ext(0x4A)),
    keypadKey("Keypad4", 0x4B, ext(0x4B), ch('4'), ext(115)),
    keypadKey("Keypad5", 0x4C, ext(0x4C), ch('5'), ext(143)),
    keypadKey("Keypad6", 0x4D, ext(0x4D), ch('6'), ext(116)),
    keypadKey("Keypad+", 0x4E, ch('+'), ch('+'), ext(144), ext(0x4E)),
    keypadKey("Keypad1", 0x4F, ext(0x4F), ch('1'), ext(117)),
    keypadKey("Keypad2", 0x50, ext(0x50), ch('2'), ext(145)),
    keypadKey("Keypad3", 0x51, ext(0x51), ch('3'), ext(118)),
    keypadKey("Keypad0", 0x52, ext(0x52), ch('0'), ext(146)),
    keypadKey("Keypad.", 0x53, ext(0x53), ch('.'), ext(147)),
    keypadKey("Keypad*", 0x37, ch('*'), ch('*'), ext(150), ext(0x37)),
    {"Keypad/", 0x35, true, PcKeyKind::keypad, ch('/'), ch('/'), ext(149), ext(164)},
    {"KeypadEnter", 0x1C, true, PcKeyKind::keypad, ch('\r'), ch('\r'), ch('\n'), ext(166)},

    cursorKey("Home", 0x47, 119, 151),
    cursorKey("Up", 0x48, 141, 152),
    cursorKey("PageUp", 0x49, 132, 153),
    cursorKey("Left", 0x4B, 115, 155),
    cursorKey("Right", 0x4D, 116, 157),
    cursorKey("End", 0x4F, 117, 159),
    cursorKey("Down", 0x50, 145, 160),
    cursorKey("PageDown", 0x51, 118, 161),
    cursorKey("Insert", 0x52, 146, 162),
    cursorKey("Delete", 0x53, 147, 163),
});

struct Prefix {
    std::string_view text;
    bool ShiftState::*flag;
};

constexpr std::array<Prefix, 3> kPrefixes{{
    {"Ctrl+", &ShiftState::ctrl},
    {"Alt+", &ShiftState::alt},
    {"Shift+", &ShiftState::shift},
}};

constexpr bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

const PcKey* findLetter(char upperOrLower) {
    const char lower =
        isUpperLetter(upperOrLower) ? static_cast<char>(upperOrLower + kCaseOffset) : upperOrLower;
    return findPcKeyByName(std::string_view(&lower, 1));
}

// The key of the main block that types `c` plain (false) or with Shift (true).
std::optional<std::pair<const PcKey*, bool>> findTypingKey(char c) {
    const BiosCode wanted = ch(c);
    const auto same = [&](const BiosCode& code) {
        return code.kind == wanted.kind && code.value == wanted.value;
    };
    for (const PcKey& pcKey : kPcKeys) {
        if (pcKey.kind == PcKeyKind::keypad) continue;
        if (same(pcKey.plain)) return std::pair{&pcKey, false};
        if (same(pcKey.shifted)) return std::pair{&pcKey, true};
    }
    return std::nullopt;
}

}  // namespace

std::string BiosCode::text() const {
    switch (kind) {
        case Kind::character:
            return std::string(1, static_cast<char>(value));
        case Kind::extended:
            return std::string{'\0', static_cast<char>(value)};
        case Kind::none:
            break;
    }
    return {};
}

std::span<const PcKey> pcKeys() {
    return kPcKeys;
}

const PcKey* findPcKey(std::uint8_t scanCode, bool extended) {
    for (const PcKey& pcKey : kPcKeys) {
        if (pcKey.scanCode == scanCode && pcKey.extended == extended) return &pcKey;
    }
    return nullptr;
}

const PcKey* findPcKeyByName(std::string_view name) {
    for (const PcKey& pcKey : kPcKeys) {
        if (pcKey.name == name) return &pcKey;
    }
    return nullptr;
}

BiosCode biosCode(const PcKey& pcKey, const ShiftState& state) {
    if (state.alt) return pcKey.alt;
    if (state.ctrl) return pcKey.ctrl;
    bool second = state.shift;
    if (pcKey.kind == PcKeyKind::letter) second = state.shift != state.capsLock;
    if (pcKey.kind == PcKeyKind::keypad) second = state.shift != state.numLock;
    return second ? pcKey.shifted : pcKey.plain;
}

KeyPress makeKeyPress(const PcKey& pcKey, const ShiftState& state) {
    KeyPress press;
    press.scanCode = pcKey.scanCode;
    press.extended = pcKey.extended;
    if (pcKey.scanCode == kScanPause && !pcKey.extended && state.ctrl) {
        press.scanCode = kScanScrollLock;
        press.extended = true;
    }
    static_cast<ShiftState&>(press) = state;
    press.text = biosCode(pcKey, state).text();
    return press;
}

KeyPress scanCodePress(std::uint8_t scanCode, bool extended, const ShiftState& state) {
    if (const PcKey* pcKey = findPcKey(scanCode, extended)) return makeKeyPress(*pcKey, state);
    KeyPress press;
    static_cast<ShiftState&>(press) = state;
    press.scanCode = scanCode;
    press.extended = extended;
    return press;
}

std::optional<KeyPress> keyPressFromName(std::string_view name, bool numLock, bool capsLock) {
    ShiftState state;
    state.numLock = numLock;
    state.capsLock = capsLock;
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const Prefix& prefix : kPrefixes) {
            if (name.size() > prefix.text.size() && name.starts_with(prefix.text)) {
                state.*prefix.flag = true;
                name.remove_prefix(prefix.text.size());
                stripped = true;
            }
        }
    }
    if (const PcKey* pcKey = findPcKeyByName(name)) return makeKeyPress(*pcKey, state);
    if (name.size() != 1) return std::nullopt;
    const char c = name.front();
    if (isUpperLetter(c)) {
        // "Ctrl+C" is the C key with Ctrl, as the key cap reads; "C" alone is a capital C.
        if (!state.ctrl && !state.alt) state.shift = true;
        return makeKeyPress(*findLetter(c), state);
    }
    const auto typing = findTypingKey(c);
    if (!typing || !typing->second) return std::nullopt;
    state.shift = true;
    return makeKeyPress(*typing->first, state);
}

std::optional<KeyPress> keyPressFromChar(char c, bool numLock, bool capsLock) {
    ShiftState state;
    state.numLock = numLock;
    state.capsLock = capsLock;
    if (isUpperLetter(c) || isLowerLetter(c)) {
        state.shift = isUpperLetter(c) != capsLock;
        return makeKeyPress(*findLetter(c), state);
    }
    const auto typing = findTypingKey(c);
    if (!typing) return std::nullopt;
    state.shift = typing->second;
    return makeKeyPress(*typing->first, state);
}

std::optional<std::string> keyNameOf(const KeyPress& press) {
    // Break arrives as Ctrl with the prefixed Scroll Lock code, which the name of Pause gives.
    const bool isBreak = press.scanCode == kScanScrollLock && press.extended && press.ctrl;
    const PcKey* pcKey =
        isBreak ? findPcKeyByName("Pause") : findPcKey(press.scanCode, press.extended);
    if (!pcKey) return std::nullopt;
    std::string name;
    for (const Prefix& prefix : kPrefixes) {
        if (press.*prefix.flag) name += prefix.text;
    }
    name += pcKey->name;
    const auto back = keyPressFromName(name, press.numLock, press.capsLock);
    if (back != press) return std::nullopt;
    return name;
}

}  // namespace zyzy

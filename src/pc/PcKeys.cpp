// SPDX-License-Identifier: MIT
// The IBM PC BIOS keyboard rules (INT 16h with the 101-key extensions) as one table, and the
// key names of the headless scripts built on it.
#include "pc/PcKeys.h"

#include <array>

namespace zyzy {
namespace {

using Kind = BiosCode::Kind;

// The default BiosCode has kind none and value 0, and its text() is empty, so a press of such a
// combination carries its scan code but no characters.
constexpr BiosCode kNone{};
// The cast to an unsigned byte keeps the value in 0..255 whether or not plain char is signed.
constexpr BiosCode ch(char c) {
    return {Kind::character, static_cast<std::uint8_t>(c)};
}
constexpr BiosCode ext(std::uint8_t code) {
    return {Kind::extended, code};
}

constexpr std::uint8_t kControlA = 1;  // Ctrl+A; Ctrl+Z is 26
// The distance between the two cases in ASCII, 32: letter() subtracts it to get the capital,
// findLetter() adds it to get back to the table's lower-case name.
constexpr char kCaseOffset = 'a' - 'A';

// A letter: upper case with Shift or Caps Lock, Ctrl gives its control character, Alt gives
// 0 and the key's own scan code.
constexpr PcKey letter(std::string_view name, PhysicalKey physical) {
    // The name doubles as the data, so it must be one lower-case ASCII letter. For "c" (99) the
    // shifted code is 99 - 32 = 67, 'C', and the Ctrl code is 99 - 97 + 1 = 3.
    const char c = name.front();
    return {name,
            physical.scanCode,
            physical.extended,
            PcKeyKind::letter,
            ch(c),
            ch(static_cast<char>(c - kCaseOffset)),
            ch(static_cast<char>(c - 'a' + kControlA)),
            ext(physical.scanCode)};
}

// Any key whose codes follow no pattern. Its kind is other, so biosCode() lets neither Caps Lock
// nor Num Lock change what it gives.
constexpr PcKey key(std::string_view name, PhysicalKey physical, BiosCode plain, BiosCode shifted,
                    BiosCode ctrl, BiosCode alt) {
    return {name, physical.scanCode, physical.extended, PcKeyKind::other, plain, shifted, ctrl,
            alt};
}

// A cursor key of the cursor block: the same bytes with or without Shift (0 and its scan code),
// and the same as its twin on the keypad.
constexpr PcKey cursorKey(std::string_view name, PhysicalKey physical, std::uint8_t ctrl,
                          std::uint8_t alt) {
    // The scan code serves twice, as the key's identity and as the byte after the 0. Filling both
    // the plain and the shifted slot with it makes Shift harmless without a special case in
    // biosCode().
    const BiosCode cursor = ext(physical.scanCode);
    return key(name, physical, cursor, cursor, ext(ctrl), ext(alt));
}

// A keypad key: `cursor` with Num Lock off, `digit` with it on, Shift swapping the two. Alt and
// a digit start the Alt+number entry of a character, which gives nothing at the press itself.
constexpr PcKey keypadKey(std::string_view name, PhysicalKey physical, BiosCode cursor,
                          BiosCode digit, BiosCode ctrl, BiosCode alt = kNone) {
    // The kind keypad is what makes biosCode() look at Num Lock. Keys such as "Keypad+" pass the
    // same character for both slots, so the lock changes nothing for them.
    return {name, physical.scanCode, physical.extended, PcKeyKind::keypad, cursor, digit, ctrl,
            alt};
}

// The four numbers are the bytes after the 0, not characters: F1 gives 0 59 plain, 0 84 with
// Shift, 0 94 with Ctrl and 0 104 with Alt.
constexpr PcKey functionKey(std::string_view name, PhysicalKey physical, std::uint8_t plain,
                            std::uint8_t shifted, std::uint8_t ctrl, std::uint8_t alt) {
    return key(name, physical, ext(plain), ext(shifted), ext(ctrl), ext(alt));
}

// Lookups run from the top and take the first match, so each name, and each pair of scan code and
// prefix, must stay unique. All 26 letters must be present too, since the callers of findLetter()
// use its result without a null test.
constexpr auto kPcKeys = std::to_array<PcKey>({
    key("Esc", kKeyEscape, ch('\x1b'), ch('\x1b'), ch('\x1b'), ext(0x01)),
    key("1", kKeyDigit1, ch('1'), ch('!'), kNone, ext(120)),
    key("2", kKeyDigit2, ch('2'), ch('@'), ext(3), ext(121)),  // Ctrl+2 is the NUL character
    key("3", kKeyDigit3, ch('3'), ch('#'), kNone, ext(122)),
    key("4", kKeyDigit4, ch('4'), ch('$'), kNone, ext(123)),
    key("5", kKeyDigit5, ch('5'), ch('%'), kNone, ext(124)),
    key("6", kKeyDigit6, ch('6'), ch('^'), ch('\x1e'), ext(125)),
    key("7", kKeyDigit7, ch('7'), ch('&'), kNone, ext(126)),
    key("8", kKeyDigit8, ch('8'), ch('*'), kNone, ext(127)),
    key("9", kKeyDigit9, ch('9'), ch('('), kNone, ext(128)),
    key("0", kKeyDigit0, ch('0'), ch(')'), kNone, ext(129)),
    key("-", kKeyMinus, ch('-'), ch('_'), ch('\x1f'), ext(130)),
    key("=", kKeyEqual, ch('='), ch('+'), kNone, ext(131)),
    key("Backspace", kKeyBackspace, ch('\b'), ch('\b'), ch('\x7f'), ext(0x0E)),
    key("Tab", kKeyTab, ch('\t'), ext(0x0F), ext(148), ext(165)),
    letter("q", kKeyQ),
    letter("w", kKeyW),
    letter("e", kKeyE),
    letter("r", kKeyR),
    letter("t", kKeyT),
    letter("y", kKeyY),
    letter("u", kKeyU),
    letter("i", kKeyI),
    letter("o", kKeyO),
    letter("p", kKeyP),
    key("[", kKeyBracketLeft, ch('['), ch('{'), ch('\x1b'), ext(0x1A)),
    key("]", kKeyBracketRight, ch(']'), ch('}'), ch('\x1d'), ext(0x1B)),
    key("Enter", kKeyEnter, ch('\r'), ch('\r'), ch('\n'), ext(0x1C)),
    letter("a", kKeyA),
    letter("s", kKeyS),
    letter("d", kKeyD),
    letter("f", kKeyF),
    letter("g", kKeyG),
    letter("h", kKeyH),
    letter("j", kKeyJ),
    letter("k", kKeyK),
    letter("l", kKeyL),
    key(";", kKeySemicolon, ch(';'), ch(':'), kNone, ext(0x27)),
    key("'", kKeyQuote, ch('\''), ch('"'), kNone, ext(0x28)),
    key("`", kKeyBackquote, ch('`'), ch('~'), kNone, ext(0x29)),
    key("\\", kKeyBackslash, ch('\\'), ch('|'), ch('\x1c'), ext(0x2B)),
    letter("z", kKeyZ),
    letter("x", kKeyX),
    letter("c", kKeyC),
    letter("v", kKeyV),
    letter("b", kKeyB),
    letter("n", kKeyN),
    letter("m", kKeyM),
    key(",", kKeyComma, ch(','), ch('<'), kNone, ext(0x33)),
    key(".", kKeyPeriod, ch('.'), ch('>'), kNone, ext(0x34)),
    key("/", kKeySlash, ch('/'), ch('?'), kNone, ext(0x35)),
    key("Space", kKeySpace, ch(' '), ch(' '), ch(' '), ch(' ')),
    functionKey("F1", kKeyF1, 59, 84, 94, 104),
    functionKey("F2", kKeyF2, 60, 85, 95, 105),
    functionKey("F3", kKeyF3, 61, 86, 96, 106),
    functionKey("F4", kKeyF4, 62, 87, 97, 107),
    functionKey("F5", kKeyF5, 63, 88, 98, 108),
    functionKey("F6", kKeyF6, 64, 89, 99, 109),
    functionKey("F7", kKeyF7, 65, 90, 100, 110),
    functionKey("F8", kKeyF8, 66, 91, 101, 111),
    functionKey("F9", kKeyF9, 67, 92, 102, 112),
    functionKey("F10", kKeyF10, 68, 93, 103, 113),
    functionKey("F11", kKeyF11, 133, 135, 137, 139),
    functionKey("F12", kKeyF12, 134, 136, 138, 140),
    // Pause halts the PC inside the BIOS and Scroll Lock only toggles its light: neither puts
    // anything into the buffer, and neither does Break.
    key("Pause", kKeyPause, kNone, kNone, kNone, kNone),
    key("ScrollLock", kKeyScrollLock, kNone, kNone, kNone, kNone),

    keypadKey("Keypad7", kKeyNumpad7, ext(0x47), ch('7'), ext(119)),
    keypadKey("Keypad8", kKeyNumpad8, ext(0x48), ch('8'), ext(141)),
    keypadKey("Keypad9", kKeyNumpad9, ext(0x49), ch('9'), ext(132)),
    keypadKey("Keypad-", kKeyNumpadSubtract, ch('-'), ch('-'), ext(142), ext(0x4A)),
    keypadKey("Keypad4", kKeyNumpad4, ext(0x4B), ch('4'), ext(kBiosCtrlLeft)),
    keypadKey("Keypad5", kKeyNumpad5, ext(0x4C), ch('5'), ext(143)),
    keypadKey("Keypad6", kKeyNumpad6, ext(0x4D), ch('6'), ext(kBiosCtrlRight)),
    keypadKey("Keypad+", kKeyNumpadAdd, ch('+'), ch('+'), ext(144), ext(0x4E)),
    keypadKey("Keypad1", kKeyNumpad1, ext(0x4F), ch('1'), ext(kBiosCtrlEnd)),
    keypadKey("Keypad2", kKeyNumpad2, ext(0x50), ch('2'), ext(145)),
    keypadKey("Keypad3", kKeyNumpad3, ext(0x51), ch('3'), ext(118)),
    keypadKey("Keypad0", kKeyNumpad0, ext(0x52), ch('0'), ext(146)),
    keypadKey("Keypad.", kKeyNumpadDecimal, ext(0x53), ch('.'), ext(147)),
    keypadKey("Keypad*", kKeyNumpadMultiply, ch('*'), ch('*'), ext(150), ext(0x37)),
    {"Keypad/", kKeyNumpadDivide.scanCode, kE0, PcKeyKind::keypad, ch('/'), ch('/'), ext(149),
     ext(164)},
    {"KeypadEnter", kKeyNumpadEnter.scanCode, kE0, PcKeyKind::keypad, ch('\r'), ch('\r'), ch('\n'),
     ext(166)},

    cursorKey("Home", kKeyHome, 119, 151),
    cursorKey("Up", kKeyArrowUp, 141, 152),
    cursorKey("PageUp", kKeyPageUp, 132, 153),
    cursorKey("Left", kKeyArrowLeft, kBiosCtrlLeft, 155),
    cursorKey("Right", kKeyArrowRight, kBiosCtrlRight, 157),
    cursorKey("End", kKeyEnd, kBiosCtrlEnd, 159),
    cursorKey("Down", kKeyArrowDown, 145, 160),
    cursorKey("PageDown", kKeyPageDown, 118, 161),
    cursorKey("Insert", kKeyInsert, 146, 162),
    cursorKey("Delete", kKeyDelete, 147, 163),
});

// The flag is a pointer to a member, so one loop can set it in a ShiftState when reading a name
// and test it in a KeyPress when writing one.
struct Prefix {
    std::string_view text;
    bool ShiftState::*flag;
};

// keyNameOf() writes the prefixes in this order, as in "Ctrl+Alt+Shift+a"; keyPressFromName()
// takes them in any order.
constexpr std::array<Prefix, 3> kPrefixes{{
    {"Ctrl+", &ShiftState::ctrl},
    {"Alt+", &ShiftState::alt},
    {"Shift+", &ShiftState::shift},
}};

// These two tests cover ASCII only and ignore the C locale; an accented letter is no letter here.
constexpr bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// The argument must be an ASCII letter for the result to be non-null. The view of the local
// character lives only for the lookup; the pointer returned goes into the static table.
const PcKey* findLetter(char upperOrLower) {
    const char lower =
        isUpperLetter(upperOrLower) ? static_cast<char>(upperOrLower + kCaseOffset) : upperOrLower;
    return findPcKeyByName(std::string_view(&lower, 1));
}

// The key of the main block that types `c` plain (false) or with Shift (true).
std::optional<std::pair<const PcKey*, bool>> findTypingKey(char c) {
    // The kind is compared along with the value because extended codes share the number range: by
    // value alone, character 15 would be found as Shift+Tab, whose code is 0 followed by 0x0F.
    const BiosCode wanted = ch(c);
    const auto same = [&](const BiosCode& code) {
        return code.kind == wanted.kind && code.value == wanted.value;
    };
    for (const PcKey& pcKey : kPcKeys) {
        // What a keypad key types depends on Num Lock as well as Shift, so the single Shift flag
        // returned here could not describe it.
        if (pcKey.kind == PcKeyKind::keypad) continue;
        // Plain is tested before shifted, so a key that gives the same character both ways, such
        // as Space or Enter, is reported without Shift.
        if (same(pcKey.plain)) return std::pair{&pcKey, false};
        if (same(pcKey.shifted)) return std::pair{&pcKey, true};
    }
    return std::nullopt;
}

}  // namespace

// The length tells the kinds apart: no bytes for none, one for a character, two for an extended
// code.
std::string BiosCode::text() const {
    switch (kind) {
        case Kind::character:
            return std::string(1, static_cast<char>(value));
        case Kind::extended:
            // Built from a list of characters, because a string made from a C literal would end at
            // the leading zero byte.
            return std::string{'\0', static_cast<char>(value)};
        case Kind::none:
            break;
    }
    return {};
}

std::span<const PcKey> pcKeys() {
    return kPcKeys;
}

// The scan code alone is not enough: the cursor keys share theirs with their keypad twins, and
// only the prefix separates Up from Keypad8. The pointer goes into the static table, so it stays
// valid and must not be freed.
const PcKey* findPcKey(std::uint8_t scanCode, bool extended) {
    for (const PcKey& pcKey : kPcKeys) {
        if (pcKey.scanCode == scanCode && pcKey.extended == extended) return &pcKey;
    }
    return nullptr;
}

// The match is exact and minds the case: "a" is a key here, "A" is not, and keyPressFromName()
// handles capitals itself.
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
    // The inequality is an exclusive or: with Caps Lock on, a letter alone gives its capital and
    // Shift brings back the lower case.
    if (pcKey.kind == PcKeyKind::letter) second = state.shift != state.capsLock;
    // With Num Lock on, Keypad7 gives '7', and Shift+Keypad7 gives 0 and 0x47.
    if (pcKey.kind == PcKeyKind::keypad) second = state.shift != state.numLock;
    return second ? pcKey.shifted : pcKey.plain;
}

KeyPress makeKeyPress(const PcKey& pcKey, const ShiftState& state) {
    KeyPress press;
    press.scanCode = pcKey.scanCode;
    press.extended = pcKey.extended;
    // Only the reported code changes here. The text below still comes from the Pause entry, whose
    // codes are all none, so Break arrives without text.
    if (pcKey.scanCode == kKeyPause.scanCode && !pcKey.extended && state.ctrl) {
        press.scanCode = kKeyScrollLock.scanCode;
        press.extended = true;
    }
    // Assigns only the ShiftState part of the press, leaving the scan code and prefix set above as
    // they are.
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
    // Each pass tries all the prefixes, and the loop ends after a pass that strips none, so
    // "Shift+Ctrl+a" needs a second pass for its Ctrl.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const Prefix& prefix : kPrefixes) {
            // The name must be longer than the prefix, so something is always left to name the
            // key: "Ctrl+" alone is not stripped and ends as nullopt, while "Ctrl++" leaves "+".
            if (name.size() > prefix.text.size() && name.starts_with(prefix.text)) {
                state.*prefix.flag = true;
                name.remove_prefix(prefix.text.size());
                stripped = true;
            }
        }
    }
    // The table goes first, so "1", "-" and "Enter" are settled here; what passes on is a capital,
    // a shifted symbol or no key at all.
    if (const PcKey* pcKey = findPcKeyByName(name)) return makeKeyPress(*pcKey, state);
    // This also turns away an empty name, so front() below has a character to read.
    if (name.size() != 1) return std::nullopt;
    const char c = name.front();
    if (isUpperLetter(c)) {
        // "Ctrl+C" is the C key with Ctrl, as the key cap reads; "C" alone is a capital C.
        if (!state.ctrl && !state.alt) state.shift = true;
        return makeKeyPress(*findLetter(c), state);
    }
    const auto typing = findTypingKey(c);
    // A character typed without Shift is refused here because its key has a name of its own: a
    // blank must be written "Space", a tab "Tab".
    if (!typing || !typing->second) return std::nullopt;
    state.shift = true;
    return makeKeyPress(*typing->first, state);
}

std::optional<KeyPress> keyPressFromChar(char c, bool numLock, bool capsLock) {
    ShiftState state;
    state.numLock = numLock;
    state.capsLock = capsLock;
    if (isUpperLetter(c) || isLowerLetter(c)) {
        // Here the character typed is what counts: with Caps Lock on, 'A' needs no Shift and 'a'
        // does. keyPressFromName() differs, as its "A" means Shift with that key whatever the
        // lock.
        state.shift = isUpperLetter(c) != capsLock;
        return makeKeyPress(*findLetter(c), state);
    }
    // The locks do not matter for these keys, so the Shift flag found is used as it is. '\r' is
    // Enter, but '\n' gives nullopt, since only a Ctrl code produces it and those are not
    // searched.
    const auto typing = findTypingKey(c);
    if (!typing) return std::nullopt;
    state.shift = typing->second;
    return makeKeyPress(*typing->first, state);
}

std::optional<std::string> keyNameOf(const KeyPress& press) {
    // Break arrives as Ctrl with the prefixed Scroll Lock code, which the name of Pause gives.
    const bool isBreak = press.scanCode == kKeyScrollLock.scanCode && press.extended && press.ctrl;
    const PcKey* pcKey =
        isBreak ? findPcKeyByName("Pause") : findPcKey(press.scanCode, press.extended);
    if (!pcKey) return std::nullopt;
    std::string name;
    // The press's own Ctrl flag supplies the "Ctrl+" of "Ctrl+Pause"; the lookup above gave only
    // "Pause".
    for (const Prefix& prefix : kPrefixes) {
        if (press.*prefix.flag) name += prefix.text;
    }
    name += pcKey->name;
    // Reading the name back proves that it stands for this very press. A press whose text differs
    // from the table's fails, and so does Ctrl with the plain Pause code, because "Ctrl+Pause"
    // reads back as the prefixed Scroll Lock code.
    const auto back = keyPressFromName(name, press.numLock, press.capsLock);
    if (back != press) return std::nullopt;
    return name;
}

}  // namespace zyzy

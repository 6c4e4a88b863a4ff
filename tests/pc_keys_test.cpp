// SPDX-License-Identifier: MIT
// The BIOS key table: what key names and typed characters turn into, scan code, E0 prefix,
// shift state and the bytes the game polls.
#include "pc/PcKeys.h"

#include <gtest/gtest.h>

#include "pc/Keyboard.h"

namespace zyzy {
namespace {

// Takes byte values because a literal turned into a std::string ends at its first zero byte.
// bytes({0, 72}) is two characters long, a zero and then 72, the form expected for a key without a
// character.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) text += static_cast<char>(value);
    return text;
}

// The first three fields go into keyPressFromName; the other four are compared with the press it
// returns.
struct NamedCase {
    const char* name;
    bool numLock;
    bool capsLock;
    std::string text;
    int scanCode;
    bool extended;
    int shiftFlags;  // as a key trap sees the press
};

// Keys without a character give a zero byte and a second byte that need not equal the scan code:
// Left gives 75, which is 0x4B, while Ctrl+Left keeps scan code 0x4B but gives 115. Where text is
// empty, as for Pause, the press must still exist; it just has no bytes.
TEST(PcKeys, NamesGiveTheBiosBytes) {
    // The flags add up: 0x03 for Shift, 0x04 for Ctrl, 0x08 for Alt, 0x20 for Num Lock, 0x40 for
    // Caps Lock and 0x80 for an extended key. Ctrl+c with both locks on is 0x04 + 0x20 + 0x40 =
    // 0x64. A capital letter as a name implies Shift, but not after Ctrl+: Ctrl+C has 0x04 only.
    const NamedCase cases[] = {
        {"Enter", false, false, "\r", 0x1C, false, 0},
        {"Esc", false, false, "\x1b", 0x01, false, 0},
        {"Space", false, false, " ", 0x39, false, 0},
        {"Backspace", false, false, "\b", 0x0E, false, 0},
        {"Tab", false, false, "\t", 0x0F, false, 0},
        {"Shift+Tab", false, false, bytes({0, 15}), 0x0F, false, 0x03},
        {"Up", false, false, bytes({0, 72}), 0x48, true, 0x80},
        {"Down", true, false, bytes({0, 80}), 0x50, true, 0xA0},
        {"Left", false, false, bytes({0, 75}), 0x4B, true, 0x80},
        {"Right", false, false, bytes({0, 77}), 0x4D, true, 0x80},
        {"Home", false, false, bytes({0, 71}), 0x47, true, 0x80},
        {"End", false, false, bytes({0, 79}), 0x4F, true, 0x80},
        {"PageUp", false, false, bytes({0, 73}), 0x49, true, 0x80},
        {"PageDown", false, false, bytes({0, 81}), 0x51, true, 0x80},
        {"Insert", false, false, bytes({0, 82}), 0x52, true, 0x80},
        {"Delete", false, false, bytes({0, 83}), 0x53, true, 0x80},
        {"Shift+Delete", false, false, bytes({0, 83}), 0x53, true, 0x83},
        {"Ctrl+Left", false, false, bytes({0, 115}), 0x4B, true, 0x84},
        {"Ctrl+Right", false, false, bytes({0, 116}), 0x4D, true, 0x84},
        {"Ctrl+End", false, false, bytes({0, 117}), 0x4F, true, 0x84},
        {"Ctrl+Home", false, false, bytes({0, 119}), 0x47, true, 0x84},
        {"Ctrl+PageUp", false, false, bytes({0, 132}), 0x49, true, 0x84},
        {"Ctrl+PageDown", false, false, bytes({0, 118}), 0x51, true, 0x84},
        {"F1", false, false, bytes({0, 59}), 0x3B, false, 0},
        {"F10", false, false, bytes({0, 68}), 0x44, false, 0},
        {"F11", false, false, bytes({0, 133}), 0x57, false, 0},
        {"F12", false, false, bytes({0, 134}), 0x58, false, 0},
        {"Shift+F1", false, false, bytes({0, 84}), 0x3B, false, 0x03},
        {"Alt+F4", false, false, bytes({0, 107}), 0x3E, false, 0x08},
        {"a", false, false, "a", 0x1E, false, 0},
        {"A", false, false, "A", 0x1E, false, 0x03},
        {"Shift+a", false, false, "A", 0x1E, false, 0x03},
        {"a", false, true, "A", 0x1E, false, 0x40},
        {"Shift+a", false, true, "a", 0x1E, false, 0x43},
        {"Ctrl+C", false, false, "\x03", 0x2E, false, 0x04},
        {"Ctrl+c", true, true, "\x03", 0x2E, false, 0x64},
        {"Ctrl+a", false, false, "\x01", 0x1E, false, 0x04},
        {"Ctrl+Z", false, false, "\x1a", 0x2C, false, 0x04},
        {"Alt+x", false, false, bytes({0, 0x2D}), 0x2D, false, 0x08},
        {"1", false, true, "1", 0x02, false, 0x40},
        {"Shift+1", false, false, "!", 0x02, false, 0x03},
        {"!", false, false, "!", 0x02, false, 0x03},
        {"Shift+;", false, false, ":", 0x27, false, 0x03},
        {"Shift+'", false, false, "\"", 0x28, false, 0x03},
        {"\\", false, false, "\\", 0x2B, false, 0},
        {"Keypad8", false, false, bytes({0, 72}), 0x48, false, 0},
        {"Keypad8", true, false, "8", 0x48, false, 0x20},
        {"Shift+Keypad8", true, false, bytes({0, 72}), 0x48, false, 0x23},
        {"KeypadEnter", false, false, "\r", 0x1C, true, 0x80},
        {"Ctrl+Pause", false, false, "", 0x46, true, 0x84},
        {"Ctrl+ScrollLock", false, false, "", 0x46, false, 0x04},
        {"Pause", false, false, "", 0x45, false, 0},
        {"ScrollLock", false, false, "", 0x46, false, 0},
    };
    for (const NamedCase& expected : cases) {
        SCOPED_TRACE(::testing::Message() << expected.name << " num " << expected.numLock
                                          << " caps " << expected.capsLock);
        const auto press = keyPressFromName(expected.name, expected.numLock, expected.capsLock);
        // Stops the test here, since the checks below dereference the optional.
        ASSERT_TRUE(press.has_value());
        EXPECT_EQ(press->text, expected.text);
        EXPECT_EQ(press->scanCode, expected.scanCode);
        EXPECT_EQ(press->extended, expected.extended);
        EXPECT_EQ(shiftFlagsOf(*press), expected.shiftFlags);
    }
}

// With Num Lock off a cursor key and its keypad twin differ only in the extended flag, so telling
// them apart takes the scan code and the flag together.
TEST(PcKeys, CursorBlockAndKeypadGiveTheSameBytes) {
    const std::pair<const char*, const char*> twins[] = {
        {"Up", "Keypad8"},     {"Down", "Keypad2"},     {"Left", "Keypad4"},
        {"Right", "Keypad6"},  {"Home", "Keypad7"},     {"End", "Keypad1"},
        {"PageUp", "Keypad9"}, {"PageDown", "Keypad3"}, {"Insert", "Keypad0"},
        {"Delete", "Keypad."},
    };
    for (const auto& [block, keypad] : twins) {
        // The Ctrl+ round also covers pairs such as Up and Keypad8, for which the table above has
        // no Ctrl row; here only their being equal counts, not which bytes they give.
        for (const char* prefix : {"", "Ctrl+"}) {
            SCOPED_TRACE(std::string(prefix) + block);
            const KeyPress blockPress =
                keyPressFromName(prefix + std::string(block), false, false).value();
            const KeyPress keypadPress =
                keyPressFromName(prefix + std::string(keypad), false, false).value();
            EXPECT_EQ(blockPress.text, keypadPress.text);
            EXPECT_EQ(blockPress.scanCode, keypadPress.scanCode);
            EXPECT_TRUE(blockPress.extended);
            EXPECT_FALSE(keypadPress.extended);
        }
        // Num Lock turns the keypad into digits; the cursor block stays what it is.
        EXPECT_EQ(keyPressFromName(block, true, false)->text,
                  keyPressFromName(block, false, false)->text);
    }
}

// Compares addresses, so findPcKey has to return the table's own entry and the loop has to bind by
// reference. If two keys had the same scan code and extended flag, the lookup could return only
// one of them and the other would fail here.
TEST(PcKeys, EveryKeyOfTheTableIsFoundByNameAndByCode) {
    for (const PcKey& key : pcKeys()) {
        SCOPED_TRACE(std::string(key.name));
        EXPECT_EQ(findPcKey(key.scanCode, key.extended), &key) << "two keys share a code";
        const auto press = keyPressFromName(key.name, false, false);
        ASSERT_TRUE(press.has_value());
        EXPECT_EQ(press->scanCode, key.scanCode);
    }
}

// Goes from character to press and back to text. Caps Lock turns the Shift state of letters round:
// A needs Shift when the lock is off and none when it is on.
TEST(PcKeys, EveryPrintableCharacterIsTypedByTheKeyThatGivesIt) {
    for (bool capsLock : {false, true}) {
        for (char c = ' '; c <= '~'; ++c) {
            SCOPED_TRACE(::testing::Message() << "'" << c << "' caps " << capsLock);
            const auto press = keyPressFromChar(c, true, capsLock);
            ASSERT_TRUE(press.has_value());
            EXPECT_EQ(press->text, std::string(1, c));
            EXPECT_FALSE(press->ctrl || press->alt);
            EXPECT_TRUE(press->numLock);
            EXPECT_EQ(press->capsLock, capsLock);
        }
    }
}

// Pins the scan code and Shift state behind a character, which the round trip above does not
// check. Under Caps Lock a needs Shift, while 1 still does not.
TEST(PcKeys, CharactersUseTheUsLayout) {
    struct Case {
        char c;
        bool capsLock;
        int scanCode;
        bool shift;
    };
    for (const Case& expected :
         {Case{'A', false, 0x1E, true}, Case{'A', true, 0x1E, false}, Case{'a', true, 0x1E, true},
          Case{'!', false, 0x02, true}, Case{'1', true, 0x02, false}, Case{'"', false, 0x28, true},
          Case{'\t', false, 0x0F, false}, Case{'\r', false, 0x1C, false},
          Case{' ', false, 0x39, false}}) {
        SCOPED_TRACE(static_cast<int>(expected.c));
        const KeyPress press = keyPressFromChar(expected.c, false, expected.capsLock).value();
        EXPECT_EQ(press.scanCode, expected.scanCode);
        EXPECT_EQ(press.shift, expected.shift);
        // The carriage return belongs to the main Enter key; KeypadEnter has the same scan code
        // 0x1C but is extended.
        EXPECT_FALSE(press.extended);
    }
}

// Names are matched by case, so esc fails where Esc works, and a modifier needs a key after it:
// neither Ctrl+ nor Ctrl+Ctrl names a press.
TEST(PcKeys, UnknownNamesAndCharactersGiveNothing) {
    for (const char* name :
         {"", "Foo", "esc", "F13", "Ctrl+", "Shift+Foo", "Keypad", "Ctrl+Ctrl"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(keyPressFromName(name, false, false).has_value());
    }
    // '\x01' is refused although Ctrl+a gives that byte, and '\n' although '\r' is accepted. The
    // last two are negative where char is signed, so the lookup is also tried below zero.
    for (char c : {'\x01', '\n', '\x7f', '\x80', '\xe9'}) {
        EXPECT_FALSE(keyPressFromChar(c, false, false).has_value()) << static_cast<int>(c);
    }
}

}  // namespace
}  // namespace zyzy

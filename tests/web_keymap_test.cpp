// The page's keyboard with hand-made browser key events: the physical key gives the scan code,
// the layout's key name the character, and keys without one follow the BIOS table.
#include "backends/page/WebKeymap.h"

#include <gtest/gtest.h>

#include <string>

namespace zyzy {
namespace {

ShiftState withShift() {
    ShiftState state;
    state.shift = true;
    return state;
}

ShiftState withCtrl(bool capsLock = false) {
    ShiftState state;
    state.ctrl = true;
    state.capsLock = capsLock;
    return state;
}

ShiftState withAlt() {
    ShiftState state;
    state.alt = true;
    return state;
}

ShiftState withNumLock() {
    ShiftState state;
    state.numLock = true;
    return state;
}

ShiftState withCtrlAlt() {
    ShiftState state;
    state.ctrl = true;
    state.alt = true;
    return state;
}

TEST(WebKeymap, PressesOfTheBrowsersKeys) {
    struct Case {
        const char* what;
        WebKeyEvent event;
        std::string text;
        int scanCode;
        bool extended;
    };
    const std::string nul(1, '\0');
    for (const Case& expected : {
             Case{"Esc", {"Escape", "Escape", {}}, "\x1b", 0x01, false},
             Case{"Enter", {"Enter", "Enter", {}}, "\r", 0x1C, false},
             Case{"keypad Enter", {"NumpadEnter", "Enter", {}}, "\r", 0x1C, true},
             Case{"Space", {"Space", " ", {}}, " ", 0x39, false},
             Case{"cursor Up", {"ArrowUp", "ArrowUp", {}}, nul + "H", 0x48, true},
             Case{"cursor Down", {"ArrowDown", "ArrowDown", {}}, nul + "P", 0x50, true},
             Case{"keypad 8 as Up", {"Numpad8", "ArrowUp", {}}, nul + "H", 0x48, false},
             Case{"keypad 8 with Num Lock", {"Numpad8", "8", withNumLock()}, "8", 0x48, false},
             Case{"F1", {"F1", "F1", {}}, nul + ";", 0x3B, false},
             Case{"Shift+A", {"KeyA", "A", withShift()}, "A", 0x1E, false},
             // A French keyboard: the 2 key types é, code page 437's 0x82.
             Case{"French 2", {"Digit2", "é", {}}, "\x82", 0x03, false},
             // A German keyboard: the US Y key's place types z.
             Case{"German Z", {"KeyY", "z", {}}, "z", 0x15, false},
             Case{"German Ctrl+Z", {"KeyY", "z", withCtrl()}, "\x1a", 0x15, false},
             Case{"Ctrl+C", {"KeyC", "c", withCtrl()}, "\x03", 0x2E, false},
             Case{"Ctrl+C with Caps Lock", {"KeyC", "C", withCtrl(true)}, "\x03", 0x2E, false},
             Case{"Alt+X", {"KeyX", "x", withAlt()}, nul + "\x2d", 0x2D, false},
             // AltGr+E on a German keyboard: the euro sign, which the PC's code page lacks;
             // AltGr+Q: @, which it has. Some systems report AltGr as Ctrl+Alt.
             Case{"AltGr+E", {"KeyE", "€", withCtrlAlt(), true}, "", 0x12, false},
             Case{"AltGr+Q", {"KeyQ", "@", withCtrlAlt(), true}, "@", 0x10, false},
             // The ISO keyboard's 102nd key, which the BIOS table does not list.
             Case{"ISO <", {"IntlBackslash", "<", {}}, "<", 0x56, false},
         }) {
        SCOPED_TRACE(expected.what);
        const auto press = webKeyPress(expected.event);
        ASSERT_TRUE(press.has_value());
        EXPECT_EQ(press->text, expected.text);
        EXPECT_EQ(press->scanCode, expected.scanCode);
        EXPECT_EQ(press->extended, expected.extended);
        EXPECT_EQ(press->shift, expected.event.state.shift);
        EXPECT_EQ(press->ctrl, expected.event.state.ctrl);
        EXPECT_EQ(press->capsLock, expected.event.state.capsLock);
    }
}

TEST(WebKeymap, CtrlPauseIsBreak) {
    const auto press = webKeyPress({"Pause", "Cancel", withCtrl()});
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->scanCode, 0x46);
    EXPECT_TRUE(press->extended);
    EXPECT_EQ(press->text, "");
}

TEST(WebKeymap, ShiftKeysAndKeysThePcLacksGiveNoPress) {
    for (const char* code : {"ShiftLeft", "ControlRight", "AltLeft", "CapsLock", "NumLock",
                             "MetaLeft", "ContextMenu", "AudioVolumeUp", ""}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(webKeyPress({code, "Unidentified", {}}).has_value());
    }
}

TEST(WebKeymap, ADeadKeyTypesNothingOfItsOwn) {
    // The accent waits for the next key, whose event brings the accented letter.
    const auto dead = webKeyPress({"BracketLeft", "Dead", {}});
    ASSERT_TRUE(dead.has_value());
    EXPECT_EQ(dead->scanCode, 0x1A);
    EXPECT_EQ(dead->text, "");
    EXPECT_EQ(webKeyPress({"KeyE", "ê", {}})->text, "\x88");
}

}  // namespace
}  // namespace zyzy

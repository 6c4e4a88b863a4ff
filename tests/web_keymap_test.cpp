// SPDX-License-Identifier: MIT
// The page's keyboard with hand-made browser key events: the layouts' presses of KeymapCases.h,
// and what only the browser does: dead keys, and keys it cannot name.
#include "backends/page/WebKeymap.h"

#include <gtest/gtest.h>

#include <string>

#include "KeymapCases.h"

namespace zyzy {
namespace {

// The browser's key-down event of a press. Some systems report AltGr as Ctrl+Alt, and the
// browser says which it was.
WebKeyEvent eventOf(const KeymapCase& press) {
    ShiftState state;
    state.shift = press.held.shift;
    state.ctrl = press.held.ctrl || press.held.altGr;
    state.alt = press.held.alt || press.held.altGr;
    state.numLock = press.held.numLock;
    state.capsLock = press.held.capsLock;
    return {press.place, press.key, state, press.held.altGr};
}

TEST(WebKeymap, TheTablesPressesReachThePc) {
    for (const KeymapCase& expected : kKeymapCases) {
        SCOPED_TRACE(expected.what);
        const WebKeyEvent event = eventOf(expected);
        const auto press = webKeyPress(event);
        ASSERT_TRUE(press.has_value());
        EXPECT_EQ(press->text, expected.text);
        EXPECT_EQ(press->scanCode, expected.scanCode);
        EXPECT_EQ(press->extended, expected.extended);
        EXPECT_EQ(static_cast<const ShiftState&>(*press), event.state);
    }
}

TEST(WebKeymap, ShiftKeysAndKeysThePcLacksGiveNoPress) {
    for (std::string_view code : kKeysWithoutAPress) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(webKeyPress({code, "Unidentified", {}}).has_value());
    }
    // A key the browser itself cannot place.
    EXPECT_FALSE(webKeyPress({"", "Unidentified", {}}).has_value());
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

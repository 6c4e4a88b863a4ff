// SPDX-License-Identifier: MIT
// The window's keyboard with hand-made SDL events: the layouts' presses of KeymapCases.h, and
// what only SDL does: auto-repeat, and the fallback when no text event comes.
#include "backends/window/SdlKeymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "KeymapCases.h"

namespace zyzy {
namespace {

SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE,
                  bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event textInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

class SdlKeyTranslatorTest : public ::testing::Test {
protected:
    // One batch of events as the window's loop handles it: each event, then the flush.
    std::vector<KeyPress> deliver(std::initializer_list<SDL_Event> events) {
        std::vector<KeyPress> presses;
        for (const SDL_Event& event : events) {
            for (KeyPress& press : translator.feed(event)) presses.push_back(std::move(press));
        }
        if (auto last = translator.flush()) presses.push_back(std::move(*last));
        return presses;
    }

    KeyPress single(std::initializer_list<SDL_Event> events) {
        std::vector<KeyPress> presses = deliver(events);
        EXPECT_EQ(presses.size(), 1u);
        return presses.empty() ? KeyPress{} : presses.front();
    }

    SdlKeyTranslator translator;
};

// SDL's names of the table's physical keys, and the keycodes of the keys without a legend.
struct SdlKey {
    std::string_view place;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
};

constexpr auto kSdlKeys = std::to_array<SdlKey>({
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE},
    {"F1", SDL_SCANCODE_F1, SDLK_F1},
    {"ArrowUp", SDL_SCANCODE_UP, SDLK_UP},
    {"ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN},
    {"ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT},
    {"ArrowRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {"Numpad8", SDL_SCANCODE_KP_8, SDLK_KP_8},
    {"Numpad2", SDL_SCANCODE_KP_2, SDLK_KP_2},
    {"Numpad4", SDL_SCANCODE_KP_4, SDLK_KP_4},
    {"Numpad6", SDL_SCANCODE_KP_6, SDLK_KP_6},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE},
    {"KeyA", SDL_SCANCODE_A, SDLK_a},
    {"KeyC", SDL_SCANCODE_C, SDLK_c},
    {"KeyE", SDL_SCANCODE_E, SDLK_e},
    {"KeyQ", SDL_SCANCODE_Q, SDLK_q},
    {"KeyX", SDL_SCANCODE_X, SDLK_x},
    {"KeyY", SDL_SCANCODE_Y, SDLK_y},
    {"Digit2", SDL_SCANCODE_2, SDLK_2},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
    {"ShiftRight", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT},
    {"ControlLeft", SDL_SCANCODE_LCTRL, SDLK_LCTRL},
    {"ControlRight", SDL_SCANCODE_RCTRL, SDLK_RCTRL},
    {"AltLeft", SDL_SCANCODE_LALT, SDLK_LALT},
    {"AltRight", SDL_SCANCODE_RALT, SDLK_RALT},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR},
    {"MetaLeft", SDL_SCANCODE_LGUI, SDLK_LGUI},
    {"ContextMenu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION},
    {"AudioVolumeUp", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP},
});

const SdlKey& sdlKey(std::string_view place) {
    const auto found = std::find_if(kSdlKeys.begin(), kSdlKeys.end(),
                                    [&](const SdlKey& key) { return key.place == place; });
    if (found == kSdlKeys.end()) ADD_FAILURE() << "no SDL key for " << place;
    return found == kSdlKeys.end() ? kSdlKeys.front() : *found;
}

// The key-down event of a press as SDL reports it: AltGr is the right Alt.
SDL_Event keyDownOf(std::string_view place, char32_t legend, const HeldKeys& held) {
    const SdlKey& key = sdlKey(place);
    Uint16 mod = KMOD_NONE;
    if (held.shift) mod |= KMOD_LSHIFT;
    if (held.ctrl) mod |= KMOD_LCTRL;
    if (held.alt) mod |= KMOD_LALT;
    if (held.altGr) mod |= KMOD_RALT;
    if (held.capsLock) mod |= KMOD_CAPS;
    if (held.numLock) mod |= KMOD_NUM;
    return keyDown(key.scancode, legend != 0 ? static_cast<SDL_Keycode>(legend) : key.keycode, mod);
}

// SDL sends a text event after the key-down when the press types a character and neither Ctrl
// nor Alt is held, or AltGr is. The browser names keys without a character with words of
// several letters; a character is one byte of ASCII or a sequence of UTF-8.
bool sendsText(const KeymapCase& press) {
    const bool typesCharacter =
        press.key.size() == 1 || static_cast<unsigned char>(press.key[0]) >= 0x80;
    return typesCharacter && (press.held.altGr || (!press.held.ctrl && !press.held.alt));
}

TEST_F(SdlKeyTranslatorTest, TheTablesPressesReachThePc) {
    for (const KeymapCase& expected : kKeymapCases) {
        SCOPED_TRACE(expected.what);
        const SDL_Event down = keyDownOf(expected.place, expected.legend, expected.held);
        const std::vector<KeyPress> presses =
            sendsText(expected) ? deliver({down, textInput(std::string(expected.key).c_str())})
                                : deliver({down});
        ASSERT_EQ(presses.size(), 1u);
        const KeyPress& press = presses.front();
        EXPECT_EQ(press.text, expected.text);
        EXPECT_EQ(press.scanCode, expected.scanCode);
        EXPECT_EQ(press.extended, expected.extended);
        EXPECT_EQ(press.shift, expected.held.shift);
        EXPECT_EQ(press.ctrl, expected.held.ctrl);
        EXPECT_EQ(press.alt, expected.held.alt || expected.held.altGr);
        EXPECT_EQ(press.capsLock, expected.held.capsLock);
        EXPECT_EQ(press.numLock, expected.held.numLock);
    }
}

TEST_F(SdlKeyTranslatorTest, ShiftKeysAndKeysThePcLacksGiveNoPress) {
    for (std::string_view place : kKeysWithoutAPress) {
        SCOPED_TRACE(place);
        EXPECT_TRUE(deliver({keyDownOf(place, 0, {})}).empty());
    }
}

TEST_F(SdlKeyTranslatorTest, AnAutoRepeatIsAPressOfItsOwn) {
    EXPECT_EQ(deliver({keyDown(SDL_SCANCODE_X, SDLK_x), textInput("x"),
                       keyDown(SDL_SCANCODE_X, SDLK_x, KMOD_NONE, true), textInput("x")})
                  .size(),
              2u);
}

TEST_F(SdlKeyTranslatorTest, WithoutATextEventTheKeycodeDecides) {
    // Flushed at the end of the batch: the letter in the case Shift gives.
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT)}).text, "Q");
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT | KMOD_CAPS)}).text, "q");
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT)}).text, "!");
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_SPACE, SDLK_SPACE)}).text, " ");

    // The next key-down ends the wait; a German Z key is the US Y key's place.
    const std::vector<KeyPress> presses =
        deliver({keyDown(SDL_SCANCODE_Y, SDLK_z), keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].text, "z");
    EXPECT_EQ(presses[0].scanCode, 0x15);
    EXPECT_EQ(presses[1].text, "\r");

    // A right Alt that is no AltGr: the BIOS's Alt+X.
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_X, SDLK_x, KMOD_RALT)}).text, zeroAnd(0x2D));
    EXPECT_FALSE(translator.flush().has_value());
}

TEST(SdlKeymap, CodePage437Bytes) {
    struct Case {
        char32_t character;
        int byte;  // -1: not in the code page
    };
    for (const Case& expected :
         {Case{U'a', 'a'}, Case{U'~', '~'}, Case{U'Ç', 0x80}, Case{U'é', 0x82}, Case{U'£', 0x9C},
          Case{U'¥', 0x9D}, Case{U'ñ', 0xA4}, Case{U'ß', 0xE1}, Case{U'█', 0xDB},
          Case{U'\u00A0', 0xFF}, Case{U'€', -1}, Case{U'ø', -1}, Case{U'\u00C0', -1}}) {
        SCOPED_TRACE(static_cast<unsigned>(expected.character));
        const auto byte = cp437FromUnicode(expected.character);
        EXPECT_EQ(byte ? int{*byte} : -1, expected.byte);
    }
}

TEST(SdlKeymap, MalformedUtf8GivesNoCharacter) {
    EXPECT_EQ(firstUtf8Character("é!"), U'é');
    EXPECT_EQ(firstUtf8Character("€"), U'€');
    EXPECT_EQ(firstUtf8Character("\xF0\x9F\x8E\x85"), U'\U0001F385');
    for (const char* bad : {"", "\xC3", "\xC0\xAF", "\x80", "\xE2\x82", "\xF8\x88\x80\x80\x80"}) {
        EXPECT_FALSE(firstUtf8Character(bad).has_value());
    }
}

TEST(SdlKeymap, ScanCodesOfTheExtendedKeys) {
    struct Case {
        SDL_Scancode scancode;
        int scanCode;
        bool extended;
    };
    for (const Case& expected :
         {Case{SDL_SCANCODE_INSERT, 0x52, true}, Case{SDL_SCANCODE_KP_0, 0x52, false},
          Case{SDL_SCANCODE_KP_DIVIDE, 0x35, true}, Case{SDL_SCANCODE_SLASH, 0x35, false},
          Case{SDL_SCANCODE_RCTRL, 0x1D, true}, Case{SDL_SCANCODE_RALT, 0x38, true},
          Case{SDL_SCANCODE_SCROLLLOCK, 0x46, false}, Case{SDL_SCANCODE_F12, 0x58, false}}) {
        SCOPED_TRACE(static_cast<int>(expected.scancode));
        const auto code = set1Code(expected.scancode);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(code->scanCode, expected.scanCode);
        EXPECT_EQ(code->extended, expected.extended);
    }
    EXPECT_FALSE(set1Code(SDL_SCANCODE_LGUI).has_value());
}

}  // namespace
}  // namespace zyzy

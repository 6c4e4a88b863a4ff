// The window's keyboard with hand-made SDL events: scan codes of the cursor block and keypad,
// characters from the layout's text events, and the fallback when no text event comes.
#include "backends/window/SdlKeymap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pc/Keyboard.h"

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

TEST_F(SdlKeyTranslatorTest, ArrowsOfTheCursorBlockAndTheKeypad) {
    struct Case {
        SDL_Scancode block;
        SDL_Keycode blockKeycode;
        SDL_Scancode keypad;
        SDL_Keycode keypadKeycode;
        char digit;
        std::uint8_t biosCode;
    };
    for (const Case& arrow :
         {Case{SDL_SCANCODE_UP, SDLK_UP, SDL_SCANCODE_KP_8, SDLK_KP_8, '8', 72},
          Case{SDL_SCANCODE_DOWN, SDLK_DOWN, SDL_SCANCODE_KP_2, SDLK_KP_2, '2', 80},
          Case{SDL_SCANCODE_LEFT, SDLK_LEFT, SDL_SCANCODE_KP_4, SDLK_KP_4, '4', 75},
          Case{SDL_SCANCODE_RIGHT, SDLK_RIGHT, SDL_SCANCODE_KP_6, SDLK_KP_6, '6', 77}}) {
        SCOPED_TRACE(static_cast<int>(arrow.biosCode));
        const std::string expected{'\0', static_cast<char>(arrow.biosCode)};
        const KeyPress block = single({keyDown(arrow.block, arrow.blockKeycode)});
        EXPECT_EQ(block.text, expected);
        EXPECT_EQ(block.scanCode, arrow.biosCode);
        EXPECT_TRUE(block.extended);

        const KeyPress keypad = single({keyDown(arrow.keypad, arrow.keypadKeycode)});
        EXPECT_EQ(keypad.text, expected);
        EXPECT_EQ(keypad.scanCode, arrow.biosCode);
        EXPECT_FALSE(keypad.extended);

        // With Num Lock on the keypad types its digit; SDL's text event for it changes nothing.
        const KeyPress digit = single({keyDown(arrow.keypad, arrow.keypadKeycode, KMOD_NUM),
                                       textInput(std::string(1, arrow.digit).c_str())});
        EXPECT_EQ(digit.text, std::string(1, arrow.digit));
        EXPECT_TRUE(digit.numLock);
    }
}

TEST_F(SdlKeyTranslatorTest, SpaceEnterAndEsc) {
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_SPACE, SDLK_SPACE), textInput(" ")}).text, " ");
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_SPACE, SDLK_SPACE)}).text, " ");
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)}).text, "\r");
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}).text, "\x1b");
    const KeyPress keypadEnter = single({keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)});
    EXPECT_EQ(keypadEnter.text, "\r");
    EXPECT_EQ(keypadEnter.scanCode, 0x1C);
    EXPECT_TRUE(keypadEnter.extended);
}

TEST_F(SdlKeyTranslatorTest, CtrlCWithCapsLockIsTheTrappedCombination) {
    const KeyPress press = single({keyDown(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_CAPS)});
    EXPECT_EQ(press.scanCode, 0x2E);
    EXPECT_TRUE(press.ctrl);
    EXPECT_TRUE(press.capsLock);
    EXPECT_EQ(press.text, "\x03");
    EXPECT_EQ(shiftFlagsOf(press), 0x44);
}

TEST_F(SdlKeyTranslatorTest, CtrlPauseIsBreakAndShiftKeysAloneGiveNoPress) {
    const KeyPress brk = single({keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL)});
    EXPECT_EQ(brk.scanCode, 0x46);
    EXPECT_TRUE(brk.extended);
    EXPECT_EQ(brk.text, "");
    EXPECT_TRUE(deliver({keyDown(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL),
                         keyDown(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT),
                         keyDown(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS)})
                    .empty());
}

TEST_F(SdlKeyTranslatorTest, CharactersComeFromTheTextEvent) {
    const KeyPress shifted = single({keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), textInput("A")});
    EXPECT_EQ(shifted.text, "A");
    EXPECT_EQ(shifted.scanCode, 0x1E);
    EXPECT_TRUE(shifted.shift);

    // A French keyboard: the 2 key types é, code page 437's 0x82.
    const KeyPress accented = single({keyDown(SDL_SCANCODE_2, 0xE9), textInput("é")});
    EXPECT_EQ(accented.text, "\x82");
    EXPECT_EQ(accented.scanCode, 0x03);

    // AltGr+E on a German keyboard types the euro sign, which the PC's code page lacks.
    const KeyPress euro = single({keyDown(SDL_SCANCODE_E, SDLK_e, KMOD_RALT), textInput("€")});
    EXPECT_EQ(euro.text, "");
    EXPECT_EQ(euro.scanCode, 0x12);

    // An auto-repeat is a press of its own.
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

    // The next key-down ends the wait; a German Z key is the US Y key's place.
    const std::vector<KeyPress> presses =
        deliver({keyDown(SDL_SCANCODE_Y, SDLK_z), keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].text, "z");
    EXPECT_EQ(presses[0].scanCode, 0x15);
    EXPECT_EQ(presses[1].text, "\r");

    // A right Alt that is no AltGr: the BIOS's Alt+X.
    EXPECT_EQ(single({keyDown(SDL_SCANCODE_X, SDLK_x, KMOD_RALT)}).text, std::string("\0\x2d", 2));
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

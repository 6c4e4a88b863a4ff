// SPDX-License-Identifier: MIT
// Gamepads through SDL's game-controller mapping, with SDL's virtual joystick standing in for a
// pad: its buttons and stick come out of the window's keyboard translation as the PC's keys,
// and in the window (SDL's offscreen one) its A button drops a present.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LevelScreens.h"
#include "backends/window/SdlBackend.h"
#include "levels/FlightLoop.h"
#include "levels/Present.h"
#include "machine/Machine.h"

#include "backends/window/SdlGamepads.h"
#include "backends/window/SdlKeymap.h"

namespace zyzy {

namespace {

const std::string kUp("\0H", 2);
const std::string kDown("\0P", 2);
const std::string kLeft("\0K", 2);
const std::string kRight("\0M", 2);

// SDL's virtual joystick as a standard pad: plugged in on construction, out on destruction.
class PluggedPad {
public:
    PluggedPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);  // a handle to move it with
        if (!joystick_) ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
    }
    ~PluggedPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    PluggedPad(const PluggedPad&) = delete;
    PluggedPad& operator=(const PluggedPad&) = delete;

    void hold(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void tilt(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        pads_ = std::make_unique<SdlGamepads>();
        plugIn();
    }
    void TearDown() override {
        pad_.reset();
        pads_.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    void plugIn() {
        pad_.emplace();
        EXPECT_TRUE(keysFromEvents().empty()) << "plugging in is no key";
    }
    void unplug() {
        pad_.reset();
        EXPECT_TRUE(keysFromEvents().empty()) << "unplugging is no key";
    }

    // The keys the game would poll for what the pad did since the last call.
    std::vector<std::string> keysFromEvents() {
        SDL_JoystickUpdate();
        std::vector<std::string> keys;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (auto key = pads_->keyFor(event)) {
                for (const KeyPress& press : translator_.feed(*key)) keys.push_back(press.text);
            }
        }
        if (auto press = translator_.flush()) keys.push_back(press->text);
        return keys;
    }
    std::vector<std::string> press(SDL_GameControllerButton button) {
        pad_->hold(button, true);
        std::vector<std::string> keys = keysFromEvents();
        pad_->hold(button, false);
        EXPECT_TRUE(keysFromEvents().empty()) << "a release is no key";
        return keys;
    }
    std::vector<std::string> tilt(SDL_GameControllerAxis axis, Sint16 value) {
        pad_->tilt(axis, value);
        return keysFromEvents();
    }

    std::unique_ptr<SdlGamepads> pads_;
    std::optional<PluggedPad> pad_;
    SdlKeyTranslator translator_;
};

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(VirtualPad, ButtonsAreTheGamesKeys) {
    struct Case {
        SDL_GameControllerButton button;
        Keys keys;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {" "}},
        {SDL_CONTROLLER_BUTTON_START, {"\r"}},
        {SDL_CONTROLLER_BUTTON_B, {"\x1b"}},
        {SDL_CONTROLLER_BUTTON_BACK, {"\x1b"}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {kUp}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {kDown}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {kLeft}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {kRight}},
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(press(c.button), c.keys) << SDL_GameControllerGetStringForButton(c.button);
    }
}

TEST_F(VirtualPad, TheLeftStickStrikesAnArrowOncePerPush) {
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTY, 32767), Keys{kDown});
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTY, 30000), Keys{}) << "held: no repeat";
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTY, 12000), Keys{}) << "not yet back in the middle";
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTY, 20000), Keys{});
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTY, 0), Keys{});
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTY, -32768), Keys{kUp});
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTY, 32767), Keys{kDown}) << "flicked across";
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTX, -20000), Keys{kLeft});
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTX, 0), Keys{});
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_LEFTX, 20000), Keys{kRight});
    EXPECT_EQ(tilt(SDL_CONTROLLER_AXIS_RIGHTX, 32767), Keys{}) << "the right stick is no key";
}

TEST_F(VirtualPad, APadPluggedInAgainPlaysOn) {
    unplug();
    plugIn();
    EXPECT_EQ(press(SDL_CONTROLLER_BUTTON_A), Keys{" "});
}

// The real window backend with the flight loop on its game thread, while a player's thread
// works the pad: A drops a present, whose tune starts, and B leaves the level for the menu.
using PadInTheWindow = LevelScreenTest;
constexpr int kMostTaps = 300;  // 30 s: the level's minute must not end first

TEST_F(PadInTheWindow, ItsAButtonDropsAPresentAndBLeavesTheLevel) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The offscreen window needs no OpenGL; the graphics drivers it would load keep memory to
    // the end of the process, which the leak checker would report as the game's.
    ::setenv("SDL_VIDEO_EGL_DRIVER", "none", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // no window system, no focus
    SdlBackend backend(WindowOptions{false, 1, 0});
    Machine pc(backend);
    GameState game;
    startGameOn(pc.display, game);
    std::mutex soundsMutex;
    std::vector<SoundEntry> sounds;
    pc.player.setEntryLog([&](double, const SoundEntry& entry) {
        std::lock_guard lock(soundsMutex);
        sounds.push_back(entry);
    });

    PluggedPad pad;
    std::atomic<bool> left{false};
    const auto dropped = [&] {
        std::lock_guard lock(soundsMutex);
        return !sounds.empty();
    };
    // Each button is tapped until the game has answered it, however busy the machine is: the
    // window opens the pad only once its loop runs, and the level may not have begun.
    std::thread player([&] {
        const auto tapUntil = [&pad](SDL_GameControllerButton button, auto answered) {
            for (int tap = 0; tap < kMostTaps && !answered(); ++tap) {
                for (const bool down : {true, false}) {
                    pad.hold(button, down);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
        };
        tapUntil(SDL_CONTROLLER_BUTTON_A, dropped);
        tapUntil(SDL_CONTROLLER_BUTTON_B, [&] { return left.load(); });
    });
    Screen next = Screen::flightLoop;
    backend.run([&] {
        next = flightLoop(pc, game);
        left = true;
        return 0;
    });
    player.join();
    EXPECT_EQ(next, Screen::mainMenu) << "B is Esc";
    const std::vector<SoundEntry> dropTune = musicEntries({kDropTune});
    std::lock_guard lock(soundsMutex);
    ASSERT_GE(sounds.size(), 1u) << "A dropped no present";
    EXPECT_EQ(sounds.front(), dropTune.front()) << "the first sound is the drop tune's";
}

}  // namespace zyzy

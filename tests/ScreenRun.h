// SPDX-License-Identifier: MIT
// A headless PC that watches a screen run: the palette and mode at every wait (one note per
// pass of a screen's loop, or per step of a fade) and every sound the speaker starts; and the
// game state and the key scripts the screens' tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessPc.h"
#include "InGameFolder.h"
#include "common/GameState.h"

namespace zyzy {

class RecordingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override {
        HeadlessBackend::connect(display, keyboard, player);
        shown_ = &display;
    }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override {
        palettes.push_back(shown_->palette());
        modes.push_back(shown_->mode());
        if (onEachWait) onEachWait();
        HeadlessBackend::waitUntil(deadline, done);
    }

    std::vector<Palette> palettes;
    std::vector<DisplayMode> modes;
    std::function<void()> onEachWait;  // to look at the screen while it waits

private:
    Display* shown_ = nullptr;
};

struct RecordingPc {
    explicit RecordingPc(const std::string& scriptText = "")
        : backend(scriptFrom(scriptText), {}), pc(backend) {
        pc.player.setEntryLog([this](double, const SoundEntry& entry) {
            if (entry.counted) divisors.push_back(entry.divisor);
        });
    }

    // The values entry `index` took at the waits, each change noted once.
    std::vector<PaletteColour> history(int index) const {
        std::vector<PaletteColour> values;
        for (const Palette& palette : backend.palettes) {
            if (values.empty() || values.back() != palette[index]) values.push_back(palette[index]);
        }
        return values;
    }

    // Clicks of the menu-like screens: 1000 Hz tones, the PIT divisor 1193180 / 1000.
    int clicks() {
        backend.waitUntil(backend.now() + 0.1);  // lets the last click start
        int count = 0;
        for (std::uint16_t divisor : divisors) count += divisor == 1193;
        return count;
    }

    RecordingBackend backend;
    Machine pc;
    std::vector<std::uint16_t> divisors;
};

// The state the main menu leaves behind when it hands over to another screen.
inline GameState menuState(const std::string& sound = kSoundOn) {
    GameState game;
    game.itemColour = {201, 202, 203, 204, 205};
    game.pulseLevel = 63;
    game.pulseDirection = 1;
    game.menuChoice = 1;
    game.soundSetting = sound;
    restoreDefaultSpeed(game);
    game.level = 1;
    return game;
}

// A script of key presses one after another, `gap` seconds apart.
class KeyScript {
public:
    explicit KeyScript(double start = 0.5, double gap = 0.1) : time_(start), gap_(gap) {}

    KeyScript& press(const std::string& key, int times = 1) {
        for (int i = 0; i < times; ++i, time_ += gap_) line("key " + key);
        return *this;
    }
    KeyScript& pressEach(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) press(key);
        return *this;
    }
    KeyScript& pause(double seconds) {
        time_ += seconds;
        return *this;
    }
    // Ends the run half a second after the last press.
    KeyScript& end() {
        time_ += 0.5;
        line("end");
        return *this;
    }

    double lastPress() const { return time_ - gap_; }
    operator std::string() const { return text_; }

private:
    void line(const std::string& command) {
        text_ += "at " + std::to_string(time_) + " " + command + "\n";
    }

    double time_;
    double gap_;
    std::string text_;
};

}  // namespace zyzy

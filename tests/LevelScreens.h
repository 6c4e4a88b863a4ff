// SPDX-License-Identifier: MIT
// The screens around a level on the headless PC: a game as start-up leaves it, run in the
// game's folder, with every sound the player starts and the screenshots its script takes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessPc.h"
#include "ScratchFolder.h"
#include "common/GameState.h"
#include "media/PngFile.h"
#include "pc/Picture.h"
#include "sound/MusicString.h"

namespace zyzy {

struct StartedSound {
    double start;
    SoundEntry entry;
};

// A game as start-up leaves it, in the game's folder: the sprites are cut out of the sheet the
// way start-up cuts them (start-up itself would also run the title sequence), and the defaults
// are start-up's.
inline void startGameOn(Display& display, GameState& game) {
    display.setDisplayMode(DisplayMode::mode320x200);
    loadPicture(display, kSpriteSheetFile);
    for (auto [rect, sprite] : {std::pair{&kSantaRightRect, &game.santaRight},
                                std::pair{&kSantaLeftRect, &game.santaLeft},
                                std::pair{&kPresentRect, &game.presentSprite}}) {
        captureSprite(display, rect->x1, rect->y1, rect->x2, rect->y2, *sprite);
    }
    display.clearScreen();
    game.level = 1;
    game.santaX = kDefaultSantaX;
    game.soundSetting = kSoundOn;
    game.speed = kDefaultSpeed;
}

// One game on a fresh headless PC, as start-up leaves it.
struct GameOnPc {
    explicit GameOnPc(const std::string& script = "", const std::string& shotsFolder = "")
        : run(script, optionsFor(shotsFolder)), shotsDir(shotsFolder) {
        startGameOn(run.pc.display, game);
        run.pc.player.setEntryLog([this](double start, const SoundEntry& entry) {
            sounds.push_back({start, entry});
        });
    }

    static HeadlessOptions optionsFor(const std::string& shotsFolder) {
        HeadlessOptions options;
        options.shotsDir = shotsFolder;
        return options;
    }

    // Lets the player play out whatever is still queued.
    void playOut() {
        backend.waitUntil(kForever, [this] { return run.pc.player.idle(); });
    }

    PngImage shot(const std::string& name) const { return readPng(shotsDir + "/" + name + ".png"); }

    double now() { return backend.now(); }

    HeadlessPc run;
    HeadlessBackend& backend = run.backend;
    Machine& pc = run.pc;
    GameState game;
    std::vector<StartedSound> sounds;
    std::string shotsDir;
};

// Runs in the game's folder, where the screens find their pictures by bare name, and gives
// each test a folder of its own for screenshots.
class LevelScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(ZYZY_BIN_DIR);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::string shots() const { return shots_.string(); }

private:
    std::filesystem::path previous_;
    const ScratchFolder shots_;
};

// A picture file on a display of its own, as the screens load it.
inline Display pictureDisplay(const std::string& file) {
    Display display;
    display.setDisplayMode(DisplayMode::mode320x200);
    loadPicture(display, file);
    return display;
}

// The entries music strings queue, one after another, from the settings of program start.
inline std::vector<SoundEntry> musicEntries(std::initializer_list<const char*> strings) {
    MusicState state;
    std::vector<SoundEntry> entries;
    for (const char* music : strings) {
        MusicInterpreter interpreter(music, state);
        while (auto entry = interpreter.next()) entries.push_back(*entry);
    }
    return entries;
}

inline std::vector<SoundEntry> entriesOf(const std::vector<StartedSound>& sounds) {
    std::vector<SoundEntry> entries;
    for (const StartedSound& sound : sounds) entries.push_back(sound.entry);
    return entries;
}

}  // namespace zyzy

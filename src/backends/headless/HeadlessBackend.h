// SPDX-License-Identifier: MIT
// The headless backend: the game runs on a virtual clock as fast as the machine allows, takes
// its key presses from a script, and writes screenshots, a sound log and the speaker's output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/WavFile.h"
#include "pc/Backend.h"
#include "replay/GameTime.h"
#include "replay/Script.h"
#include "replay/ScriptFeed.h"
#include "replay/SoundLog.h"

namespace zyzy {

struct HeadlessOptions {
    std::string shotsDir;      // where `shot NAME` writes NAME.png; empty: the current folder
    std::string soundLogPath;  // empty: no sound log
    std::string wavPath;       // empty: no WAV file
    double maxTime = 3600.0;   // virtual seconds before a run that never ends is stopped
};

// Where `shot NAME` writes its picture.
std::string shotPath(const HeadlessOptions& options, const std::string& name);

class HeadlessBackend : public Backend, private GameTime::Source {
public:
    static constexpr double kPollSeconds = GameTime::kPollSeconds;

    HeadlessBackend(Script script, HeadlessOptions options);
    ~HeadlessBackend() override;

    int sampleRate() const override { return GameTime::kSampleRate; }
    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override;
    double now() override { return time_.now(); }
    double timeOfDayAtStart() override { return script_.clockStart(); }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override;
    void chargePoll() override { time_.chargePoll(); }

    bool inputMayStillCome() const override { return script_.hasMore(); }
    // Writes the rest of the sound and closes the output files; throws std::runtime_error,
    // naming the file, when any of them could not be written in full.
    void finish();

private:
    double nextArrival() override { return script_.nextArrival(); }
    void deliverNext() override { script_.deliverNext(*keyboard_); }
    void writeShot(const std::string& name);

    ScriptFeed script_;
    HeadlessOptions options_;
    GameTime time_;
    Display* display_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    std::unique_ptr<WavWriter> wav_;
    std::unique_ptr<SoundLog> soundLog_;
};

}  // namespace zyzy

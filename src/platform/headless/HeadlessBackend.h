// The headless backend: the game runs on a virtual clock as fast as the machine allows, takes
// its key presses from a script, and writes screenshots, a sound log and the speaker's output.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/headless/Script.h"
#include "platform/headless/WavFile.h"

namespace zyzy {

struct HeadlessOptions {
    std::string shotsDir;      // where `shot NAME` writes NAME.png; empty: the current folder
    std::string soundLogPath;  // empty: no sound log
    std::string wavPath;       // empty: no WAV file
    double maxTime = 3600.0;   // virtual seconds before a run that never ends is stopped
};

// Exit status of a run stopped by --max-time.
inline constexpr int kExitMaxTime = 3;

class HeadlessBackend : public Backend {
public:
    static constexpr int kSampleRate = 48000;
    // A key poll or a clock read on the old PC: a BIOS call of a few microseconds.
    static constexpr double kPollSeconds = 10e-6;

    HeadlessBackend(Script script, HeadlessOptions options);
    ~HeadlessBackend() override;

    void connect(Display& display, Keyboard& keyboard, SoundPlayer& player) override;
    double now() override { return now_; }
    double timeOfDayAtStart() override { return script_.clockStart; }
    void waitUntil(double deadline, const std::function<bool()>& done = {}) override;
    void chargePoll() override { advanceTo(now_ + kPollSeconds); }

    bool inputMayStillCome() const override { return nextEvent_ < script_.events.size(); }
    // Writes the rest of the sound and closes the output files.
    void finish();

private:
    void advanceTo(double time);
    void renderSoundTo(double time);
    void apply(const ScriptEvent& event);
    void writeShot(const std::string& name);
    double nextEventTime() const;

    Script script_;
    HeadlessOptions options_;
    std::size_t nextEvent_ = 0;
    double now_ = 0.0;
    std::uint64_t samplesRendered_ = 0;
    std::vector<float> samples_;
    Display* display_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    SoundPlayer* player_ = nullptr;
    std::unique_ptr<WavWriter> wav_;
    std::FILE* soundLog_ = nullptr;
};

}  // namespace zyzy

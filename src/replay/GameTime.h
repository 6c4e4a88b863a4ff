// SPDX-License-Identifier: MIT
// The game's own time, the same in the window and headless: it starts at 0 and moves only by
// what the game does (pace counts, key polls and clock reads, waits), and the speaker's player
// is rendered along with it. A backend says where presses come from and, in the window, holds
// the game's time back so that it never runs ahead of the wall clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/Backend.h"

namespace zyzy {

class SoundPlayer;

class GameTime {
public:
    // A key poll or a clock read on the old PC: a BIOS call of a few microseconds.
    static constexpr double kPollSeconds = 10e-6;
    // The player is rendered at this rate in both backends, so that its beats fall on the
    // same samples, and with them every wait on a sound.
    static constexpr int kSampleRate = 48000;

    // What the backend adds to the rules of time.
    class Source {
    public:
        virtual ~Source() = default;
        // The game's time of the next input already known (a script's line, a press already
        // stamped), or kForever.
        virtual double nextArrival() = 0;
        // Called before the game's time moves on to `time` (beyond now()); returns how far it
        // may go: `time`, or an earlier moment at which a press came in. The window sleeps here
        // until the wall clock has reached the moment.
        virtual double reachable(double time) { return time; }
        // Hands over the input due at now(), the moment nextArrival() named.
        virtual void deliverNext() = 0;
    };

    // Samples of the speaker go to `sink` (nullptr: the player only moves on).
    using SoundSink = std::function<void(const float* samples, std::size_t count)>;

    GameTime(Source& source, double maxTime = kForever) : source_(source), maxTime_(maxTime) {}

    // Starts rendering `player`, made for kSampleRate, along with the game's time.
    void connect(SoundPlayer& player, SoundSink sink = {});

    double now() const { return now_; }
    // Moves the time on to `time`, rendering the speaker up to there and handing over each
    // input at its moment. Throws ProgramExit{kExitMaxTime} at the time limit.
    void advanceTo(double time);
    // The wait of the game: until `deadline`, or until `done` (checked after every input and
    // every beat of the player) returns true.
    void waitUntil(double deadline, const std::function<bool()>& done);
    void chargePoll() { advanceTo(now_ + kPollSeconds); }
    // Renders the speaker up to `time` without moving now(): a backend that waits in real time
    // keeps the sound card fed meanwhile. Nothing the game sees differs.
    void renderSoundTo(double time);

private:
    // Moves on toward `time`, and stops early where a press comes in; returns the time reached.
    double advanceToward(double time);

    Source& source_;
    double maxTime_;
    double now_ = 0.0;
    SoundPlayer* player_ = nullptr;
    SoundSink sink_;
    std::uint64_t samplesRendered_ = 0;
    std::vector<float> samples_;
};

// Exit status of a run stopped by its time limit (headless --max-time).
inline constexpr int kExitMaxTime = 3;

}  // namespace zyzy

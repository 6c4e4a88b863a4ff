// SPDX-License-Identifier: MIT
// A script's events handed to the game, each at its moment of the game's time: the headless run
// plays its script so, and the window a replay.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "replay/Script.h"

namespace zyzy {

class Keyboard;

class ScriptFeed {
public:
    // Takes the picture of a `shot NAME` line.
    using ShotTaker = std::function<void(const std::string& name)>;

    // `takeShot` empty: the shots are passed over (a replay in the window takes none).
    explicit ScriptFeed(Script script, ShotTaker takeShot = {});

    // The time of day the script's run starts at.
    double clockStart() const { return script_.clockStart; }
    // Whether any event is still to come.
    bool hasMore() const { return next_ < script_.events.size(); }
    // The game's time of the next event, or kForever after the last.
    double nextArrival() const;
    // Hands over the next event: a press to `keyboard`, a shot to the shot taker. The `end` line
    // ends the run: throws ProgramExit{0}.
    void deliverNext(Keyboard& keyboard);

private:
    Script script_;
    ShotTaker takeShot_;
    std::size_t next_ = 0;
};

}  // namespace zyzy

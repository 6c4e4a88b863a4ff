// SPDX-License-Identifier: MIT
// A recording of a game in the window: a script of the scripted-run format, written line by line
// as the game runs, that the headless backend replays to the same end.
#pragma once

#include <memory>
#include <string>

#include "pc/KeyPress.h"

namespace zyzy {

class OutputFile;

class Recording {
public:
    // Creates `path` and writes the `clock` line; throws std::runtime_error when it cannot.
    Recording(const std::string& path, double timeOfDayAtStart);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // A press that entered the key buffer at the game's time `time`; a change of Caps Lock or
    // Num Lock goes first as a `lock` line.
    void press(double time, const KeyPress& press);
    // The end of the program at the game's time `time`; nothing more is written afterwards.
    // Throws std::runtime_error, naming the file, when a line could not be written: the
    // recording then holds the lines before it, which replay up to that press.
    void end(double time);

private:
    void writeLine(const std::string& line);
    void lock(double time, const char* name, bool& recorded, bool now);

    std::unique_ptr<OutputFile> file_;
    bool capsLock_ = false;  // a script starts with both locks off
    bool numLock_ = false;
};

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The script of a scripted run: the time of day the run starts at, and the key presses,
// screenshots and end of the run, each at a virtual second.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/KeyPress.h"
#include "pc/Typematic.h"  // a held key auto-repeats as the PC keyboard does

namespace zyzy {

// `type` sends its characters this far apart.
inline constexpr double kTypeIntervalSeconds = 0.05;
// Longest shot name; a name is a plain file name inside the shots folder.
inline constexpr std::size_t kMaxShotNameLength = 64;
inline constexpr double kNoonSeconds = 12 * 3600.0;

struct ScriptEvent {
    enum class Kind { key, shot, end };
    Kind kind = Kind::key;
    double time = 0.0;     // virtual seconds from the start of the run
    KeyPress press;        // for key: with the lock state in force at `time`
    std::string shotName;  // for shot: the picture goes to SHOTS/shotName.png
    int line = 0;          // the script line it came from
};

struct Script {
    double clockStart = kNoonSeconds;  // seconds since midnight at virtual time 0
    std::vector<ScriptEvent> events;   // in time order; equal times keep the script's order
};

// what() is "line N: what is wrong"; line 0 is a script that cannot be read at all.
struct ScriptError : std::runtime_error {
    ScriptError(int lineNumber, const std::string& message);
    int line = 0;
};

// One command a line:
//   clock HH:MM:SS[.hh]        time of day at virtual time 0 (default 12:00:00.00)
//   at T key NAME              one press, NAME as "Esc", "Down", "Ctrl+C", "Shift+a", "F1"
//   at T type "TEXT"           one press per character, kTypeIntervalSeconds apart, each the
//                              press that types it (with Caps Lock on, 'A' is the bare a key)
//   at T lock CapsLock|NumLock on|off
//   at T hold NAME SECONDS     the press, then the keyboard's auto-repeat until T + SECONDS
//   at T shot NAME             a screenshot
//   at T end                   stop the run with exit status 0
// '#' starts a comment; inside a TEXT, \" and \\ stand for " and \. A line is at most 4096
// characters, and a script makes at most 200000 timed entries (Script.cpp says why).
Script parseScript(std::istream& in);
// The script in the file at `path`, which must be a regular file of at most 16 MiB.
Script loadScript(const std::string& path);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The desktop program's command line: the options of one run, read and checked in full before
// anything of the run starts.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "backends/window/SdlBackend.h"

namespace zyzy {

// Exit status for a command line the program cannot follow (and for a bad script line).
inline constexpr int kExitUsage = 2;

struct ProgramOptions {
    bool help = false;     // --help or -h: the usage text instead of a run
    bool version = false;  // --version: the version instead of a run
    bool headless = false;
    WindowOptions window;
    WindowRun run;
    std::optional<std::string> gameDir;  // --dir; absent: found from the program's folder
    std::string script;
    HeadlessOptions headlessOptions;
    std::string world;  // --world: the world table the game's recording goes to; empty: none
};

// What is wrong with a command line, in words for its user.
struct UsageError {
    std::string message;
};

// The text of --help: every option, and where the high-score table is kept.
const char* usageText();

// Reads the arguments that follow the program's name, with the C library's getopt_long: long
// options take `--scale 3` and `--scale=3`, and may be cut short to any start that names only
// one of them (`--full`). The whole line is checked before --help or --version is honoured.
// Paths come back absolute, as the run later moves into the game's folder; the screenshots go
// to the current folder unless told otherwise. Uses getopt's own state: one thread at a time.
std::variant<ProgramOptions, UsageError> parseCommandLine(
    const std::vector<std::string>& arguments);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The whole run: start-up, then one screen after another until the program ends; a run-time
// error ends it with the runtime's report.
#pragma once

#include <string>

namespace zyzy {

struct Machine;
struct GameState;

// Exit status after a run-time error report.
inline constexpr int kExitRuntimeError = 1;

// Runs the game on `pc` and returns the program's exit status. Any other exception ends the
// run too, with its message on standard error and kExitRuntimeError.
int runProgram(Machine& pc);

// The same run with the state every screen shares in the caller's hands, for a tool that
// watches it while the screens run (the monkey soak).
int runProgram(Machine& pc, GameState& game);

// The report of the old runtime: the message on a new line, an empty line, the request for a
// key; then one key. Also written to standard error. Returns kExitRuntimeError.
int reportRuntimeError(Machine& pc, const std::string& message);

}  // namespace zyzy

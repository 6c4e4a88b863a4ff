// SPDX-License-Identifier: MIT
// One line typed at the text cursor with the old runtime's line-editing keys, and the name
// taken from it, as the runtime's keyboard input of a text item gave it to the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zyzy {

struct Machine;

// Reads lines until one holds a name (refusing the others with "Redo from start") and returns
// that name. Ctrl+C that the key traps let through ends the program with "*Break*".
std::string lineEntry(Machine& pc);

// The name in a typed line: leading blanks skipped, then a quoted name, or the text up to a
// comma without its trailing blanks. nullopt when anything but blanks follows the name.
std::optional<std::string> nameFromLine(std::string_view line);

}  // namespace zyzy

// SPDX-License-Identifier: MIT
// The program's arguments as UTF-8 text, as the game keeps every path (pc/PathText.h), and the
// console the system gave the program.
#pragma once

#include <string>
#include <vector>

namespace zyzy {

// The arguments after the program's name. POSIX hands them over as they are; Windows takes
// them from the wide command line, whatever the narrow code page. A game started with no
// arguments from Explorer, whose console the system opened for it alone, lets that console go:
// the window is all it shows; a console it keeps takes the game's text as UTF-8.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace zyzy

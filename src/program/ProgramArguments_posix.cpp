// SPDX-License-Identifier: MIT
// The arguments on POSIX: bytes, which the game reads as UTF-8.
#include "program/ProgramArguments.h"

namespace zyzy {

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

}  // namespace zyzy

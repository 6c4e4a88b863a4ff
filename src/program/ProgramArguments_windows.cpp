// SPDX-License-Identifier: MIT
// The arguments on Windows: the wide command line, split by the shell's own rules and turned
// into UTF-8; and the console: the one a double-click in Explorer opens beside the window is let
// go, any other is told that the game's text is UTF-8.
#include <windows.h>
// The shell's header needs windows.h first.
#include <shellapi.h>

#include <filesystem>

#include "pc/PathText.h"
#include "program/ProgramArguments.h"

namespace zyzy {

namespace {

// A console whose only process is this one was made for it: nobody typed the command.
void releaseOwnConsole() {
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) == 1) ::FreeConsole();
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) {
        arguments.assign(argv + 1, argv + argc);
    } else {
        for (int i = 1; i < count; ++i) arguments.push_back(pathText(wide[i]));
        ::LocalFree(wide);
    }
    if (arguments.empty()) releaseOwnConsole();
    // The game prints UTF-8, as it keeps its paths; the console's own code page is the old
    // PC's, which would show the two bytes of the "ö" in "C:\Users\Jörg" as two other letters.
    ::SetConsoleOutputCP(CP_UTF8);
    return arguments;
}

}  // namespace zyzy

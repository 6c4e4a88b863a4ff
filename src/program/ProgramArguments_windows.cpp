// SPDX-License-Identifier: MIT
// The arguments on Windows: the wide command line, split by the shell's own rules and turned
// into UTF-8; and the console that a double-click in Explorer opens beside the window.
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
    return arguments;
}

}  // namespace zyzy

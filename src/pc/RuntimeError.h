// SPDX-License-Identifier: MIT
// The one error of the game's runtime: a failing service call ends the program with a report,
// as the old runtime of the original did.
#pragma once

#include <stdexcept>
#include <string>

namespace zyzy {

// The runtime's own messages, word for word.
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kBadFileMode = "Bad file mode";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
// What the runtime said when DOS refused a file.
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kPathFileAccessError = "Path/File access error";
// Ctrl+C during keyboard input: printed where the cursor stands, not on a line of its own.
inline constexpr const char* kBreak = "*Break*";

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

// Thrown to end the run from wherever the game is (the quit screen, a closed window, the end of
// a headless script). Not an error: the top level exits with `status`.
struct ProgramExit {
    int status = 0;
};

}  // namespace zyzy

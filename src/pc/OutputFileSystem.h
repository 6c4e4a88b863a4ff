// SPDX-License-Identifier: MIT
// The system's side of the output files (OutputFile.h): POSIX in OutputFile_posix.cpp, Windows
// in OutputFile_windows.cpp. A failure leaves its errno value for lastOutputError().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zyzy::outputs {

// Creates `path` (UTF-8), or empties it; a pipe nobody reads is refused at once. The file's
// descriptor, or -1; `seekable` tells a file on a disk from a pipe.
int create(const std::string& path, bool& seekable);
// All of `bytes` after what was written before.
bool append(int fd, std::string_view bytes);
// `bytes` over those at `offset`; later appends still follow the last byte written.
bool writeAt(int fd, std::uint64_t offset, std::string_view bytes, std::uint64_t end);
// Cuts the file back to `size` bytes; later appends follow them.
void cutTo(int fd, std::uint64_t size);
bool close(int fd);
int lastOutputError();
// The failure's words: "no program reads from this pipe", or the system's own.
std::string reason(int error);

}  // namespace zyzy::outputs

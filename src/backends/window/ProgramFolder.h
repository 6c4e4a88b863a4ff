// SPDX-License-Identifier: MIT
// The folder the running program lies in, as SDL finds it on each system: the link in /proc on
// Linux, the module's own file name on Windows.
#pragma once

#include <filesystem>

namespace zyzy {

// The program's folder, without a separator at its end; empty when the system cannot tell.
std::filesystem::path programFolder();

}  // namespace zyzy

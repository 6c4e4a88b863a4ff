// SPDX-License-Identifier: MIT
// Cutting a failing script down: the fewest lines that still fail, found by delta debugging
// (try the script without one chunk of lines after another, in ever smaller chunks).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zyzy {

// A shortest subsequence of `lines` for which `fails` still holds; the last line (the script's
// end) always stays. `fails(lines)` must hold to begin with.
std::vector<std::string> shortestFailing(
    std::vector<std::string> lines,
    const std::function<bool(const std::vector<std::string>&)>& fails);

}  // namespace zyzy

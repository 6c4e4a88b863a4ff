// SPDX-License-Identifier: MIT
// A world table's address as the game takes it, for the command line and the client alike.
#pragma once

#include <regex>

namespace zyzy {

// http:// or https://, a host and an optional port (group 1), and the path after them where the
// server's /api/ lies (group 3).
inline const std::regex& worldUrlPattern() {
    static const std::regex pattern(R"(^(https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?)(/[^\s?#]*)?$)");
    return pattern;
}

}  // namespace zyzy
